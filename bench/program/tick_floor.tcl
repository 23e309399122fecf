# The same empty window, woken ten times a second like the program's loop:
# what a 100 ms poll costs in Tk before any work is done.
wm title . "Diren\u00e7 Renk Se\u00e7imi"
wm geometry . 720x480
proc tick {} { after 100 tick }
tick
