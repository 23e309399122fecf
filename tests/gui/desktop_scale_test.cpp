// The scale taken from a DPI, and the DPI a desktop announces in its resource
// database: no display needed.
#include "gui/desktop_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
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

struct ResourceCase {
    std::string resources;
    std::optional<double> dpi;
};

const ResourceCase kResources[] = {
    {"Xft.dpi:\t192\n", 192},
    {"Xft.antialias:\t1\nXft.dpi: 144\nXft.hinting:\t1\n", 144},
    {"Xft.dpi: 120.5\n", 120.5},
    {"Xft.Dpi: 192\n", 192},          // by its class
    {"*dpi: 192\n", 192},              // a loose binding matches too
    {"Xcursor.size: 48\n", std::nullopt},
    {"", std::nullopt},
    {"Xft.dpi: big\n", std::nullopt},
    {"Xft.dpi: 96 dpi\n", std::nullopt},
    {"Xft.dpi: 0\n", std::nullopt},
    {"Xft.dpi: -96\n", std::nullopt},
    {"Xft.dpi:\n", std::nullopt},
};

TEST(DesktopScale, XftDpiIsReadFromTheResourceText) {
    for (const ResourceCase& c : kResources) {
        SCOPED_TRACE(c.resources);
        EXPECT_EQ(gui::xftDpiFromResources(c.resources.c_str()), c.dpi);
    }
    EXPECT_EQ(gui::xftDpiFromResources(nullptr), std::nullopt);
}

}  // namespace
