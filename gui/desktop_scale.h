#pragma once
// How large the desktop wants things drawn. Every pixel figure a program hands
// the layer is a pixel of a 96-DPI screen; the layer multiplies it by the
// scale that the desktop's DPI gives.

#include <optional>

struct _XDisplay;  // Xlib's Display

namespace gui {

// The DPI at which one of our pixels is one screen pixel.
inline constexpr double kBaseDpi = 96;
// Beyond this the figure is taken for a misconfigured desktop, not a screen.
inline constexpr double kLargestScale = 4;

// dpi / 96 to the nearest quarter, never below 1 (screens that report 93 or
// 100 DPI stay at 1) nor above kLargestScale. A DPI that is not a positive
// number gives 1.
double scaleForDpi(double dpi);

// A pixel figure at 96 DPI, in screen pixels at `scale`.
int scaledPixels(int pixels, double scale);

// The `Xft.dpi` setting in a resource database given as text (the form of the
// RESOURCE_MANAGER property); nothing when it is absent or not a positive number.
std::optional<double> xftDpiFromResources(const char* resources);

// The desktop's DPI: `Xft.dpi` from the screen's resource database, through
// which desktop settings daemons announce their scale; else the DPI the
// screen reports from its size in pixels and millimetres; else 96.
double desktopDpi(_XDisplay* display, int screen);

}  // namespace gui
