#include "gui/platform/desktop.h"

// The X connection: input Xlib holds already, requests it holds still, and
// keys as the X keyboard extension maps them.
#include <X11/XKBlib.h>
#include <tk.h>

#include <cstring>
#include <string>

#include "gui/platform/x11/kept_key.h"

namespace gui::platform {
namespace {

bool reissuing = false;

}  // namespace

bool hasQueuedInput(Tk_Window window) { return XQLength(Tk_Display(window)) > 0; }

void sendPendingRequests(Tk_Window window) { XFlush(Tk_Display(window)); }

bool reissuingKeptKey() { return reissuing; }

void keptKey(Tk_Window window, const XEvent& key) {
    XEvent event = key;
    // Tk keeps what it works out of a key (its text and keysym) in the event
    // after the X part; worked out afresh, since Tk frees its copy with the
    // event it was held back from.
    std::memset(reinterpret_cast<char*>(&event) + sizeof(XKeyEvent), 0, sizeof(XEvent) - sizeof(XKeyEvent));
    Tk_MakeWindowExist(window);
    event.xkey.window = Tk_WindowId(window);
    event.xkey.subwindow = None;
    struct Reissuing {
        Reissuing() { reissuing = true; }
        ~Reissuing() { reissuing = false; }
        Reissuing(const Reissuing&) = delete;
        Reissuing& operator=(const Reissuing&) = delete;
    } during;
    Tk_HandleEvent(&event);
}

bool isCapsLockFormOf(Tk_Window window, int keycode, int state, std::string_view letter) {
    if (keycode < 0 || keycode > 255) return false;
    const std::string name(letter);
    const KeySym wanted = XStringToKeysym(name.c_str());
    const unsigned int group = (static_cast<unsigned int>(state) >> 13) & 3U;
    return wanted != NoSymbol && XkbKeycodeToKeysym(Tk_Display(window), static_cast<KeyCode>(keycode),
                                                    static_cast<int>(group), 0) == wanted;
}

}  // namespace gui::platform
