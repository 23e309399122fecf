#pragma once
// Asks a toplevel to close the way a window manager's close button does: a
// WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent over a separate
// X connection. Kept apart because Xlib's macros clash with GoogleTest.

#include <string>

namespace guitest {

// `wrapperId` is the X window that carries WM_PROTOCOLS (Tk's `wm frame`).
bool sendDeleteWindow(unsigned long wrapperId, std::string& why);

}  // namespace guitest
