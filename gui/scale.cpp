/*
 * Turns a DPI into a scale in quarter steps, applies a scale to pixel figures, and lowers a scale
 * until a framed window fits an area.
 */
#include "gui/scale.h"

#include <cmath>

namespace gui {

double scaleForDpi(double dpi) {
    if (!std::isfinite(dpi) || dpi <= 0) return 1;
    // 110 DPI is 4.58 quarters, rounded to 5, so 1.25.
    const double quarters = std::round(dpi / kBaseDpi * 4) / 4;
    if (quarters < 1) return 1;
    return quarters > kLargestScale ? kLargestScale : quarters;
}

int scaledPixels(int pixels, double scale) {
    return static_cast<int>(std::lround(static_cast<double>(pixels) * scale));
}

double fittingScale(double scale, Size window, Size area) {
    // Rounds down, so the result never exceeds a requested scale of 1 or more.
    double fitting = std::floor(scale * 4) / 4;
    const auto fits = [&](double s) {
        return scaledPixels(window.width + kFrameAllowance.width, s) <= area.width &&
               scaledPixels(window.height + kFrameAllowance.height, s) <= area.height;
    };
    while (fitting > 1 && !fits(fitting)) fitting -= 0.25;
    return fitting < 1 ? 1 : fitting;
}

}  // namespace gui
