#include "gui/platform/x11/desktop_scale.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "gui/scale.h"

namespace gui {

std::optional<double> dpiFromSetting(const char* value) {
    if (value == nullptr) return std::nullopt;
    char* end = nullptr;
    const double parsed = std::strtod(value, &end);
    if (end == value || !std::isfinite(parsed) || parsed <= 0) return std::nullopt;
    return parsed;
}

std::optional<double> xftDpiFromResources(const char* resources) {
    if (resources == nullptr) return std::nullopt;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return std::nullopt;
    std::optional<double> dpi;
    char* type = nullptr;
    XrmValue value{};
    // XGetDefault's look-up, which Xft uses: "Xft.dpi" by name, classes
    // "Program.Name".
    if (XrmGetResource(database, "Xft.dpi", "Program.Name", &type, &value) && value.addr != nullptr)
        dpi = dpiFromSetting(value.addr);
    XrmDestroyDatabase(database);
    return dpi;
}

std::optional<double> screenDpi(int widthPixels, int widthMillimetres, int heightPixels, int heightMillimetres) {
    if (widthPixels <= 0 || widthMillimetres <= 0 || heightPixels <= 0 || heightMillimetres <= 0) return std::nullopt;
    const double across = widthPixels * 25.4 / widthMillimetres;
    const double down = heightPixels * 25.4 / heightMillimetres;
    for (double dpi : {across, down})
        if (dpi < kLeastPlausibleScreenDpi || dpi > kMostPlausibleScreenDpi) return std::nullopt;
    return across;
}

namespace {

double screenDpiOr96(Display* display, int screen) {
    return screenDpi(DisplayWidth(display, screen), DisplayWidthMM(display, screen), DisplayHeight(display, screen),
                     DisplayHeightMM(display, screen))
        .value_or(kBaseDpi);
}

}  // namespace

double desktopDpi(Display* display, int screen) {
    if (std::optional<double> xft = dpiFromSetting(XGetDefault(display, "Xft", "dpi"))) return *xft;
    return screenDpiOr96(display, screen);
}

double currentDesktopDpi(Display* display, int screen) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<double> xft;
    // The whole property, as Xlib reads it when it opens a display.
    if (XGetWindowProperty(display, RootWindow(display, screen), XA_RESOURCE_MANAGER, 0, 100000000L, False,
                           XA_STRING, &type, &format, &count, &after, &data) == Success &&
        type == XA_STRING && format == 8 && data != nullptr)
        xft = xftDpiFromResources(reinterpret_cast<const char*>(data));
    if (data != nullptr) XFree(data);
    return xft.value_or(screenDpiOr96(display, screen));
}

namespace {

// Xlib's default handler ends the process on any error. A hint that a window
// manager set wrongly, or that changes while it is read, must not: errors are
// noted instead while the hints are read, and the screen is used.
bool xErrorSeen = false;

int noteXError(Display*, XErrorEvent*) {
    xErrorSeen = true;
    return 0;
}

class XErrorTrap {
public:
    explicit XErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);  // earlier requests' errors are not ours
        xErrorSeen = false;
        previous_ = XSetErrorHandler(noteXError);
    }
    ~XErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    bool failed() {
        XSync(display_, False);
        return xErrorSeen;
    }

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// A root window property of 32-bit cardinals, read whole from its start (up
// to `most` values); empty when it is missing or of another kind.
std::vector<unsigned long> rootCardinals(Display* display, ::Window root, const char* name, long most) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, root, XInternAtom(display, name, False), 0, most, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && data != nullptr) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

// Desktops a work-area list is read for at most; any real desktop has fewer.
constexpr long kMostDesktops = 64;

}  // namespace

ScreenArea workArea(Display* display, int screen) {
    const ScreenArea whole{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    const ::Window root = RootWindow(display, screen);
    XErrorTrap trap(display);
    const std::vector<unsigned long> current = rootCardinals(display, root, "_NET_CURRENT_DESKTOP", 1);
    const unsigned long desktop = current.empty() ? 0 : current.front();
    // Four figures per desktop: x, y, width, height. One list for all desktops,
    // or one shorter than the count of desktops, has none for this one.
    const std::vector<unsigned long> areas = rootCardinals(display, root, "_NET_WORKAREA", kMostDesktops * 4);
    if (trap.failed() || desktop >= areas.size() / 4) return whole;
    const unsigned long* area = &areas[desktop * 4];
    const auto within = [](unsigned long from, unsigned long length, int limit) {
        return length > 0 && from < static_cast<unsigned long>(limit) &&
               length <= static_cast<unsigned long>(limit) - from;
    };
    if (!within(area[0], area[2], whole.width) || !within(area[1], area[3], whole.height)) return whole;
    return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]), static_cast<int>(area[3])};
}

}  // namespace gui
