/*
 * Keeps one X connection open to catch a window being mapped and to read its pixels from outside.
 * The constructor subscribes to events on the root window, so it has to run before the window
 * under test is mapped. firstFrameShowing then takes a map event from that connection's queue and
 * samples the window through rgbAt until the first point has the wanted colour or the time is up.
 */
#include "tests/support/first_frame.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

namespace testsupport {

struct FirstFrameWatch::Connection {
    Display* display = nullptr;
};

FirstFrameWatch::FirstFrameWatch() : connection_(std::make_unique<Connection>()) {
    connection_->display = XOpenDisplay(nullptr);
    if (connection_->display == nullptr) return;
    XSelectInput(connection_->display, DefaultRootWindow(connection_->display), SubstructureNotifyMask);
    // Waits until the server has handled the subscription, so a window mapped right after
    // construction is not missed.
    XSync(connection_->display, False);
}

FirstFrameWatch::~FirstFrameWatch() {
    if (connection_->display != nullptr) XCloseDisplay(connection_->display);
}

namespace {

// 0xRRGGBB of one pixel; nothing once the window is no longer viewable.
std::optional<unsigned long> rgbAt(Display* display, Window window, PixelAt at) {
    XWindowAttributes attributes{};
    // The size is checked because XGetImage fails with BadMatch for a pixel outside the window.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
        at.x >= attributes.width || at.y >= attributes.height)
        return std::nullopt;
    XImage* image = XGetImage(display, window, at.x, at.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    XColor colour{};
    colour.pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    XQueryColor(display, attributes.colormap, &colour);
    // Channels have 16 bits and the high byte is kept: red 0x1212, green 0x3434, blue 0x5656 give
    // 0x123456.
    return (static_cast<unsigned long>(colour.red >> 8) << 16) | (static_cast<unsigned long>(colour.green >> 8) << 8) |
           static_cast<unsigned long>(colour.blue >> 8);
}

}  // namespace

std::optional<std::vector<unsigned long>> FirstFrameWatch::firstFrameShowing(const std::vector<PixelAt>& points,
                                                                             unsigned long readyRgb,
                                                                             std::chrono::milliseconds limit) {
    Display* display = connection_->display;
    if (display == nullptr || points.empty()) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + limit;
    Window mapped = None;
    while (mapped == None && std::chrono::steady_clock::now() < end) {
        if (XPending(display) == 0) {
            pollfd p{ConnectionNumber(display), POLLIN, 0};
            // Waits at most 20 ms, so the deadline is looked at again even when no event comes.
            poll(&p, 1, 20);
            continue;
        }
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect) mapped = event.xmap.window;
    }
    while (mapped != None && std::chrono::steady_clock::now() < end) {
        std::vector<unsigned long> sample;
        for (const PixelAt& at : points) {
            const std::optional<unsigned long> rgb = rgbAt(display, mapped, at);
            if (!rgb) return std::nullopt;
            sample.push_back(*rgb);
        }
        if (sample[0] == readyRgb) return sample;
    }
    return std::nullopt;
}

}  // namespace testsupport
