# The floor Tk itself sets on Windows: an empty window of the program's size
# and title, in a colour the probe looks for (Tk's default background there
# is the system's button face, which differs between Windows and Wine).
wm title . "Diren\u00e7 Renk Se\u00e7imi"
wm geometry . 720x480
. configure -background #d9d9d9
