#include "gui/platform/desktop.h"

// Input on the X connection: what Xlib holds already, and keys as the X
// keyboard extension maps them.
#include <X11/XKBlib.h>
#include <tk.h>

#include <string>

namespace gui::platform {

bool hasQueuedInput(Tk_Window window) { return XQLength(Tk_Display(window)) > 0; }

bool isCapsLockFormOf(Tk_Window window, int keycode, int state, std::string_view letter) {
    if (keycode < 0 || keycode > 255) return false;
    const std::string name(letter);
    const KeySym wanted = XStringToKeysym(name.c_str());
    const unsigned int group = (static_cast<unsigned int>(state) >> 13) & 3U;
    return wanted != NoSymbol && XkbKeycodeToKeysym(Tk_Display(window), static_cast<KeyCode>(keycode),
                                                    static_cast<int>(group), 0) == wanted;
}

}  // namespace gui::platform
