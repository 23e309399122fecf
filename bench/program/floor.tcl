# The floor Tk itself sets: an empty window of the program's size and title.
wm title . "Diren\u00e7 Renk Se\u00e7imi"
wm geometry . 720x480
