#pragma once
// Asks a top-level window to close the way a window manager's close control
// does: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent over a
// connection of our own to $DISPLAY. The test server runs no window manager,
// and destroying the window from outside is not what a user does.
// Kept apart from the tests because Xlib's macros clash with GoogleTest.

#include <string>

namespace testsupport {

// `windowId` is the X window that carries WM_PROTOCOLS (Tk's `wm frame`).
bool sendDeleteWindow(unsigned long windowId, std::string& why);

}  // namespace testsupport
