/*
 * Asks the X server for monitor rectangles and the pointer's position, then picks a monitor by
 * plain arithmetic. Both queries answer in root window coordinates, so their results compare
 * directly. The choice treats the pointer as a one-pixel area and reuses the overlap test.
 */
#include "gui/platform/x11/monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace gui {

std::vector<Monitor> screenMonitors(Display* display, int screen) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // XRRGetMonitors needs RandR 1.5, so 1.4 stops here while 1.5 and 2.0 go on.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        major < 1 || (major == 1 && minor < 5))
        return {};
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    std::vector<Monitor> monitors;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = listed[i];
        if (m.width > 0 && m.height > 0) monitors.push_back({{m.x, m.y, m.width, m.height}, m.primary != 0});
    }
    if (listed != nullptr) XRRFreeMonitors(listed);
    return monitors;
}

std::optional<ScreenArea> pointerSpot(Display* display, int screen) {
    ::Window root = None;
    ::Window child = None;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, RootWindow(display, screen), &root, &child, &x, &y, &windowX, &windowY, &mask))
        return std::nullopt;
    // One pixel, not zero: an empty area would overlap no monitor.
    return ScreenArea{x, y, 1, 1};
}

ScreenArea overlap(const ScreenArea& a, const ScreenArea& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    // Both sizes become zero even when the areas miss on one axis only, so callers may test width
    // alone. Touching edges share nothing: x 0 with width 1920 against x 1920 gives left and right
    // 1920.
    if (right <= left || bottom <= top) return {left, top, 0, 0};
    return {left, top, right - left, bottom - top};
}

std::size_t monitorForNewWindow(const std::vector<Monitor>& monitors, std::optional<ScreenArea> pointer) {
    if (pointer) {
        for (std::size_t i = 0; i < monitors.size(); ++i)
            if (overlap(monitors[i].area, *pointer).width > 0) return i;
    }
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary) return i;
    std::size_t smallest = 0;
    const auto pixels = [](const ScreenArea& a) { return static_cast<long>(a.width) * a.height; };
    // The strict comparison keeps the first of equally small monitors.
    for (std::size_t i = 1; i < monitors.size(); ++i)
        if (pixels(monitors[i].area) < pixels(monitors[smallest].area)) smallest = i;
    return smallest;
}

}  // namespace gui
