// The DPI an X desktop announces in its resource database, and the one its
// screen size gives: no display needed.
#include "gui/platform/x11/desktop_scale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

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

}  // namespace
