#pragma once
// What a window manager sends when the user presses a window's close control.

#include <string>

namespace windowtest {

// Sends WM_DELETE_WINDOW to the X window with this id ("0x..." as Tk's
// `wm frame` gives it), over a connection of our own to $DISPLAY.
void sendCloseRequest(const std::string& windowId);

}  // namespace windowtest
