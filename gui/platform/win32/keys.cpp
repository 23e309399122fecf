// Keys as Tk reports them on Windows: the key code is the virtual-key code,
// which for a letter key is its capital whatever the layout's shift state.
#include <tk.h>

#include "gui/platform/desktop.h"

namespace gui::platform {

bool isCapsLockFormOf(Tk_Window, int keycode, int, std::string_view letter) {
    if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'z') return false;
    return keycode == letter[0] - 'a' + 'A';
}

}  // namespace gui::platform
