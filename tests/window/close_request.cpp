/*
 * Sends one window the close request of the WM_PROTOCOLS convention, over a connection opened for
 * that call; it throws if the display cannot be opened and does not wait for the window to react.
 */
#include "tests/window/close_request.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace windowtest {

void sendCloseRequest(const std::string& windowId) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) throw std::runtime_error("cannot open the display");
    // Base 0 accepts hexadecimal with its prefix as well as decimal: "0x1a" gives 26.
    const Window target = std::stoul(windowId, nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

}  // namespace windowtest
