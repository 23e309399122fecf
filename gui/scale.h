#pragma once
// How large things are drawn. Every pixel figure a program hands the layer is
// a pixel of a 96-DPI screen; the layer multiplies it by the scale that the
// desktop's DPI gives (the platform back end finds that DPI).

#include "gui/geometry.h"

namespace gui {

// The DPI at which one of our pixels is one screen pixel.
inline constexpr double kBaseDpi = 96;
// Beyond this the figure is taken for a misconfigured desktop, not a screen.
inline constexpr double kLargestScale = 4;
// What a window manager's frame (borders and title bar) may add to a window,
// in pixels of ours: the frame grows with the desktop's scale too.
inline constexpr Size kFrameAllowance{16, 48};

// dpi / 96 to the nearest quarter, never below 1 (screens that report 93 or
// 100 DPI stay at 1) nor above kLargestScale. A DPI that is not a positive
// number gives 1.
double scaleForDpi(double dpi);

// A pixel figure at 96 DPI, in screen pixels at `scale`.
int scaledPixels(int pixels, double scale);

// The largest quarter up to `scale`, and at least 1, at which a window of
// `window` pixels of ours, with a frame, fits in `area` screen pixels.
double fittingScale(double scale, Size window, Size area);

}  // namespace gui
