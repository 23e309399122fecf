/*
 * Builds the close message on an X connection of its own, sends it to the given window and tells
 * the caller through `why` what failed; on success `why` is left as it was.
 */
#include "tests/gui/wm_close.h"

#include <X11/Xlib.h>

namespace guitest {

bool sendDeleteWindow(unsigned long wrapperId, std::string& why) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        why = "cannot open the X display";
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = wrapperId;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, wrapperId, False, NoEventMask, &event);
    // Waits until the server has handled the message, before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    if (sent == 0) why = "XSendEvent failed";
    return sent != 0;
}

}  // namespace guitest
