// Input as Tk on Windows sees it.
#include <windows.h>
#include <tk.h>

#include "gui/platform/desktop.h"

namespace gui::platform {

// Messages waiting in the thread's queue that Tcl's notifier has not taken yet.
bool hasQueuedInput(Tk_Window) { return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0; }

// Tk's window calls on Windows take effect at once: nothing waits in a
// request buffer of the process.
void sendPendingRequests(Tk_Window) {}

// Tk on Windows keeps a key's translated characters in the event itself,
// after the X part: the whole event is given again, to the window asked.
void keptKey(Tk_Window window, const XEvent& key) {
    XEvent event = key;
    Tk_MakeWindowExist(window);
    event.xkey.window = Tk_WindowId(window);
    Tk_HandleEvent(&event);
}

// Tk reports the virtual-key code as the key code, which for a letter key
// is its capital whatever the layout's shift state.
bool isCapsLockFormOf(Tk_Window, int keycode, int, std::string_view letter) {
    if (letter.size() != 1 || letter[0] < 'a' || letter[0] > 'z') return false;
    return keycode == letter[0] - 'a' + 'A';
}

}  // namespace gui::platform
