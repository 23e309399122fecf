/*
 * Opens a font through Xft at an explicit DPI and returns its line height, using a connection that
 * lasts for the one call.
 */
#include "tests/support/xft_metrics.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

namespace testsupport {

// Xft opens the closest match, so an unknown family usually yields a substitute font's metrics,
// not an empty result.
std::optional<int> xftLineSpace(const std::string& family, double points, double dpi) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return std::nullopt;
    std::optional<int> lineSpace;
    // As Tk asks for a font: family, size in points, normal weight, upright.
    XftFont* font = XftFontOpen(display, DefaultScreen(display), XFT_FAMILY, XftTypeString, family.c_str(), XFT_SIZE,
                                XftTypeDouble, points, XFT_DPI, XftTypeDouble, dpi, XFT_WEIGHT, XftTypeInteger,
                                XFT_WEIGHT_MEDIUM, XFT_SLANT, XftTypeInteger, XFT_SLANT_ROMAN, nullptr);
    if (font != nullptr) {
        lineSpace = font->ascent + font->descent;
        XftFontClose(display, font);
    }
    XCloseDisplay(display);
    return lineSpace;
}

}  // namespace testsupport
