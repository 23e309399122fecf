// The scale taken from a DPI, and the DPI a desktop announces in its resource
// database: no display needed.
#include "gui/platform/x11/desktop_scale.h"
#include "gui/scale.h"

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
    {"*dpi: 192\n", 192},              // a loose binding matches too
    {"Xft.Dpi: 192\n", std::nullopt},  // Xft asks by name, not by this class
    {"Xcursor.size: 48\n", std::nullopt},
    {"", std::nullopt},
    {"Xft.dpi: big\n", std::nullopt},
    // Xft draws at the first number, whatever follows it.
    {"Xft.dpi: 192 dpi\n", 192},
    {"Xft.dpi: 192\r\n", 192},
    {"Xft.dpi: 192;\n", 192},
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

struct ScreenSizeCase {
    const char* name;
    int widthPixels, widthMillimetres, heightPixels, heightMillimetres;
    std::optional<double> dpi;
};

const ScreenSizeCase kScreenSizes[] = {
    {"Ordinary", 1280, 339, 1024, 271, 1280 * 25.4 / 339},
    {"HighDpi", 2880, 381, 1920, 254, 2880 * 25.4 / 381},
    {"Missing", 1280, 0, 1024, 0, std::nullopt},
    {"ThreeMillimetresWide", 1280, 3, 1024, 271, std::nullopt},
    {"KilometreWide", 1280, 1000000, 1024, 800000, std::nullopt},
};

// A made-up physical size must not blow the window up: it counts as none.
TEST(DesktopScale, ImplausibleScreenSizesGiveNoDpi) {
    for (const ScreenSizeCase& c : kScreenSizes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gui::screenDpi(c.widthPixels, c.widthMillimetres, c.heightPixels, c.heightMillimetres), c.dpi);
    }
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
