/*
 * Works out the desktop's DPI and turns it into a drawing scale. desktopDpi prefers the Xft.dpi
 * resource and falls back to the screen's reported width; scaleForDpi rounds such a figure to a
 * bounded scale, which scaledPixels applies to one length.
 */
#include "gui/desktop_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

namespace gui {

double scaleForDpi(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0) return 1;
    // 120 DPI is 5 quarters, giving 1.25; 100 DPI is about 4.17 quarters, rounded to 4, giving 1.
    const double quarters = std::round(dpi / kBaseDpi * 4) / 4;
    if (quarters < 1) return 1;
    return quarters > kLargestScale ? kLargestScale : quarters;
}

int scaledPixels(int pixels, double scale) {
    // Halves round away from zero: 5 pixels at 1.5 become 8.
    return static_cast<int>(std::lround(static_cast<double>(pixels) * scale));
}

std::optional<double> xftDpiFromResources(const char* resources) {
    if (resources == nullptr) return std::nullopt;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return std::nullopt;
    std::optional<double> dpi;
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        char* end = nullptr;
        const double parsed = std::strtod(value.addr, &end);
        // A value with trailing words ("96 dpi") is not taken at its first number.
        while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
        // A blank value parses as 0, so the last test rejects it.
        if (end != value.addr && end != nullptr && *end == '\0' && std::isfinite(parsed) && parsed > 0)
            dpi = parsed;
    }
    // value.addr points into the database, so the number is parsed before this frees it.
    XrmDestroyDatabase(database);
    return dpi;
}

double desktopDpi(Display* display, int screen) {
    if (std::optional<double> xft = xftDpiFromResources(XResourceManagerString(display))) return *xft;
    const int millimetres = DisplayWidthMM(display, screen);
    if (millimetres <= 0) return kBaseDpi;
    // 25.4 millimetres make an inch: 1920 pixels across 508 mm give 96.
    return DisplayWidth(display, screen) * 25.4 / millimetres;
}

}  // namespace gui
