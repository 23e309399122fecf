# The floor Tk itself sets: an empty window of the program's size and title.
# An argument gives another size (the program's at a larger scale).
wm title . "Diren\u00e7 Renk Se\u00e7imi"
wm geometry . [expr {$argc > 0 ? [lindex $argv 0] : "720x480"}]
