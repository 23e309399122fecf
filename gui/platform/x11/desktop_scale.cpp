#include "gui/platform/x11/desktop_scale.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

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

double desktopDpi(Display* display, int screen) {
    if (std::optional<double> xft = dpiFromSetting(XGetDefault(display, "Xft", "dpi"))) return *xft;
    return screenDpi(DisplayWidth(display, screen), DisplayWidthMM(display, screen), DisplayHeight(display, screen),
                     DisplayHeightMM(display, screen))
        .value_or(kBaseDpi);
}

namespace {

std::optional<unsigned long> rootCardinal(Display* display, ::Window root, const char* name, long index) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(display, root, XInternAtom(display, name, False), index, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        value = reinterpret_cast<const unsigned long*>(data)[0];
    if (data != nullptr) XFree(data);
    return value;
}

}  // namespace

Size workArea(Display* display, int screen) {
    const Size whole{DisplayWidth(display, screen), DisplayHeight(display, screen)};
    const ::Window root = RootWindow(display, screen);
    // Four figures per desktop: x, y, width, height.
    const long desktop = static_cast<long>(rootCardinal(display, root, "_NET_CURRENT_DESKTOP", 0).value_or(0));
    const std::optional<unsigned long> width = rootCardinal(display, root, "_NET_WORKAREA", desktop * 4 + 2);
    const std::optional<unsigned long> height = rootCardinal(display, root, "_NET_WORKAREA", desktop * 4 + 3);
    if (!width || !height || *width == 0 || *height == 0 || *width > static_cast<unsigned long>(whole.width) ||
        *height > static_cast<unsigned long>(whole.height))
        return whole;
    return {static_cast<int>(*width), static_cast<int>(*height)};
}

}  // namespace gui
