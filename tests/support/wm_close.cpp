/*
 * Sends WM_DELETE_WINDOW requests to X windows, either straight to a given window or from a
 * background thread to a top-level window as it is mapped. CloseOnMap opens a connection,
 * subscribes to the root window's events and only then starts the thread, which has the connection
 * to itself until the destructor has joined it. The two threads share a pair of atomic flags: the
 * watcher sets sent, the destructor sets stop.
 */
#include "tests/support/wm_close.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <atomic>
#include <thread>

namespace testsupport {
namespace {

void sendDelete(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask without propagation makes the server deliver the event to the client
    // that created the window, whatever events that client selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace

struct CloseOnMap::Watch {
    Display* display = nullptr;
    std::atomic<bool> sent{false};
    std::atomic<bool> stop{false};
    std::thread thread;

    void run() {
        const int fd = ConnectionNumber(display);
        while (!stop && !sent) {
            // Xlib may already hold events in its own queue, which poll() on the socket cannot
            // see, so the queue is checked first.
            if (XPending(display) == 0) {
                pollfd p{fd, POLLIN, 0};
                // The 20 ms limit bounds how long the destructor waits for the loop to notice
                // stop.
                poll(&p, 1, 20);
                continue;
            }
            XEvent event{};
            XNextEvent(display, &event);
            // Override-redirect windows, such as menus and tooltips, bypass window managers and
            // are passed over.
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            // Without a window manager the mapped window is the client's own
            // and carries WM_PROTOCOLS.
            Atom* protocols = nullptr;
            int count = 0;
            if (XGetWMProtocols(display, event.xmap.window, &protocols, &count) == 0) continue;
            XFree(protocols);
            sendDelete(display, event.xmap.window);
            // Set after sendDelete has flushed, so whoever sees it knows the request has left this
            // client. It also ends the loop.
            sent = true;
        }
    }
};

CloseOnMap::CloseOnMap() : watch_(std::make_unique<Watch>()) {
    watch_->display = XOpenDisplay(nullptr);
    if (watch_->display == nullptr) return;
    XSelectInput(watch_->display, DefaultRootWindow(watch_->display), SubstructureNotifyMask);
    // The round trip makes sure the server has the event selection before the constructor returns;
    // a window mapped right afterwards would otherwise be missed.
    XSync(watch_->display, False);
    watch_->thread = std::thread([watch = watch_.get()] { watch->run(); });
}

CloseOnMap::~CloseOnMap() {
    watch_->stop = true;
    // The thread uses both the connection and the Watch, so it must end before either goes away.
    if (watch_->thread.joinable()) watch_->thread.join();
    if (watch_->display != nullptr) XCloseDisplay(watch_->display);
}

bool CloseOnMap::waitUntilSent(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!watch_->sent && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Reads the flag once more, so a request sent just as the limit ran out still counts.
    return watch_->sent;
}

bool sendDeleteWindow(unsigned long windowId, std::string& why) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        why = "cannot open the X display";
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowId;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, windowId, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    if (sent == 0) why = "XSendEvent failed";
    // Nonzero means only that the event was sent, not that the client acted on it.
    return sent != 0;
}

}  // namespace testsupport
