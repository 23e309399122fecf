// The scale taken from a DPI, and capped where the window fits: the layer's
// own arithmetic, the same on every platform.
#include "gui/scale.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct DpiCase {
    double dpi;
    double scale;
};

// Quarters, rounded to the nearest; the low DPIs screens report for 96 stay 1.
constexpr DpiCase kDpis[] = {
    {93, 1},    {96, 1},   {100, 1},     {107, 1},    {109, 1.25}, {120, 1.25}, {144, 1.5},
    {150, 1.5}, {156, 1.75}, {192, 2},   {240, 2.5},  {288, 3},    {384, 4},    {480, 4},
    {72, 1},    {0, 1},    {-192, 1},    {std::numeric_limits<double>::quiet_NaN(), 1},
    {std::numeric_limits<double>::infinity(), 1},
};

TEST(DesktopScale, ScaleIsDpiOver96ToTheNearestQuarterWithinOneToFour) {
    for (const DpiCase& c : kDpis) EXPECT_EQ(gui::scaleForDpi(c.dpi), c.scale) << "at " << c.dpi << " DPI";
}

TEST(DesktopScale, ScaledPixelsRoundToTheNearestPixel) {
    EXPECT_EQ(gui::scaledPixels(720, 1), 720);
    EXPECT_EQ(gui::scaledPixels(720, 1.5), 1080);
    EXPECT_EQ(gui::scaledPixels(300, 1.75), 525);
    EXPECT_EQ(gui::scaledPixels(14, 1.25), 18);  // 17.5
    EXPECT_EQ(gui::scaledPixels(0, 2), 0);
}

struct FitCase {
    double scale;
    gui::Size area;
    double fitting;
};

// A 720 x 480 window with a frame of 16 x 48 that grows with the scale.
constexpr FitCase kFits[] = {
    {2, {2880, 1920}, 2},     {4, {800, 600}, 1},      {2, {1280, 1024}, 1.5}, {1.75, {1280, 1024}, 1.5},
    {2, {1000, 700}, 1.25},   {1.5, {1920, 1080}, 1.5}, {1, {640, 480}, 1},     {3, {2200, 1600}, 2.75},
};

TEST(DesktopScale, ScaleIsCappedWhereTheWindowAndItsFrameFit) {
    for (const FitCase& c : kFits) {
        SCOPED_TRACE(std::to_string(c.scale) + " in " + std::to_string(c.area.width) + "x" +
                     std::to_string(c.area.height));
        EXPECT_EQ(gui::fittingScale(c.scale, {720, 480}, c.area), c.fitting);
    }
}

}  // namespace
