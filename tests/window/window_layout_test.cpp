// The element rows as built, before any window exists: the keys, captions
// and order the loop and the user rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "window/app_settings.h"
#include "window/window_layout.h"

namespace {

using core::BandScheme;

// Checks the description of the main window that window::mainWindowSpec() returns as plain data,
// without opening a window. The parameterised test takes one TabCase per band scheme, picks the
// matching tab and compares strip, result lines, headers and selectors by position, so order
// counts as much as content. A second test covers what lies around the tabs. Each test builds its
// own description; the widgets are variants, so std::get throws and fails the test when a cell
// holds another kind of widget.
struct TabCase {
    BandScheme scheme;
    std::string title;
    std::string tabKey;
    std::string canvasKey;
    std::vector<std::string> lineKeys;
    std::vector<std::string> headers;       // band order, trailing blanks included
    std::vector<std::string> selectorKeys;  // band order
    std::vector<std::string> defaults;
    friend std::ostream& operator<<(std::ostream& out, const TabCase& c) { return out << c.title; }
};

// The digits in the selector keys do not follow band order: the third of five bands is
// "-COMBO55-", standing before "-COMBO53-". The lists must therefore stay in screen order and not
// be sorted.
const std::vector<TabCase> kTabCases{
    {BandScheme::Bands4, "4 Bant", "-BANT4-", "graph4", {"-YAZ41-", "-YAZ42-"},
     {"1.Bant   ", "2.Bant   ", "Çarpan   ", "Tolerans "},
     {"-COMBO41-", "-COMBO42-", "-COMBO43-", "-COMBO44-"},
     {"Kahve", "Siyah", "Siyah", "Altın"}},
    {BandScheme::Bands5, "5 Bant", "-BANT5-", "graph5", {"-YAZ51-", "-YAZ52-"},
     {"1.Bant   ", "2.Bant   ", "3.Bant   ", "Çarpan   ", "Tolerans "},
     {"-COMBO51-", "-COMBO52-", "-COMBO55-", "-COMBO53-", "-COMBO54-"},
     {"Kahve", "Siyah", "Siyah", "Siyah", "Altın"}},
    {BandScheme::Bands6, "6 Bant", "-BANT6-", "graph6", {"-YAZ61-", "-YAZ62-"},
     {"1.Bant   ", "2.Bant   ", "3.Bant   ", "Çarpan   ", "Tolerans ", "TCR     "},
     {"-COMBO61-", "-COMBO62-", "-COMBO65-", "-COMBO63-", "-COMBO64-", "-COMBO66-"},
     {"Kahve", "Siyah", "Siyah", "Siyah", "Altın", "Mavi"}},
};

// Returns a reference into layout, so the caller must keep the description in a variable for as
// long as it uses the group.
const gui::TabGroup& tabGroupOf(const gui::WindowSpec& layout) { return std::get<gui::TabGroup>(layout.rows.at(1).at(0)); }

class WindowLayoutTab : public ::testing::TestWithParam<TabCase> {};

TEST_P(WindowLayoutTab, RowsHoldStripLinesHeadersAndSelectorsInBandOrder) {
    const TabCase& c = GetParam();
    const gui::WindowSpec layout = window::mainWindowSpec();
    const auto& tabs = tabGroupOf(layout).tabs;
    // Checked first because the band count picks the tab: 4, 5 and 6 bands give indexes 0, 1 and
    // 2.
    ASSERT_EQ(tabs.size(), 3u);
    // Tabs stand in band-count order: "4 Bant" first, visible at start.
    const gui::Tab& tab = tabs.at(static_cast<std::size_t>(core::bandCount(c.scheme) - 4));
    EXPECT_EQ(tab.title, c.title);
    EXPECT_EQ(tab.key, c.tabKey);
    // The assertion stops the test before the unchecked tab.rows[...] accesses below, which reach
    // index 5.
    ASSERT_EQ(tab.rows.size(), 7u);

    const auto& canvas = std::get<gui::Canvas>(tab.rows[0].at(0));
    EXPECT_EQ(canvas.key, c.canvasKey);
    EXPECT_EQ(canvas.background, "lightblue");
    EXPECT_EQ(canvas.pixels.width, 300);
    EXPECT_EQ(canvas.pixels.height, 100);
    EXPECT_EQ(canvas.topRight.y, 100);  // y grows upwards from the bottom edge
    EXPECT_EQ(canvas.bottomLeft.y, 0);

    const std::vector<std::string> initial{"Direnç değeri...", "..."};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& line = std::get<gui::Label>(tab.rows[1 + i].at(0));
        EXPECT_EQ(line.key, c.lineKeys[i]);
        EXPECT_EQ(line.caption, initial[i]);
        EXPECT_EQ(line.justify, gui::Justify::Left);
        // The font is optional, so it must be present before line.font is dereferenced.
        ASSERT_TRUE(line.font.has_value());
        EXPECT_EQ(line.font->family, "Arial");
        EXPECT_EQ(line.font->points, 14);
    }

    const gui::Row& headers = tab.rows[4];
    const gui::Row& selectors = tab.rows[5];
    ASSERT_EQ(headers.size(), c.headers.size());
    // Both rows are measured before the loop because it indexes them with the same i, unchecked.
    ASSERT_EQ(selectors.size(), c.selectorKeys.size());
    for (std::size_t i = 0; i < c.headers.size(); ++i) {
        SCOPED_TRACE("band " + std::to_string(i + 1));
        const auto& header = std::get<gui::Label>(headers[i]);
        EXPECT_EQ(header.caption, c.headers[i]);
        EXPECT_TRUE(header.key.empty());
        const auto& selector = std::get<gui::Selector>(selectors[i]);
        EXPECT_EQ(selector.key, c.selectorKeys[i]);
        EXPECT_EQ(selector.initial, c.defaults[i]);
        EXPECT_TRUE(selector.events);
        // The preselected colour must also be in the list, or the user could not choose it again
        // after changing it.
        EXPECT_NE(std::find(selector.entries.begin(), selector.entries.end(), selector.initial),
                  selector.entries.end());
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so "4 Bant" with its
// space cannot serve and "Bands4" is built instead.
INSTANTIATE_TEST_SUITE_P(EachTab, WindowLayoutTab, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return "Bands" + std::to_string(core::bandCount(info.param.scheme)); });

TEST(WindowLayout, WindowTitleSizeFooterAndEvents) {
    const gui::WindowSpec layout = window::mainWindowSpec();
    EXPECT_EQ(layout.title, "Direnç Renk Seçimi");
    EXPECT_EQ(layout.pixels.width, 720);
    EXPECT_EQ(layout.pixels.height, 480);
    // Row 1 holds the tab group, row 3 the Exit button, row 4 the footer labels and row 5 the
    // link.
    ASSERT_EQ(layout.rows.size(), 6u);
    EXPECT_EQ(tabGroupOf(layout).key, "-TGRUP-");
    EXPECT_TRUE(tabGroupOf(layout).events);

    // The Exit button has no key: its caption is the event the loop leaves on.
    const auto& exit = std::get<gui::Button>(layout.rows[3].at(1));
    EXPECT_EQ(exit.caption, "Çıkış");
    EXPECT_TRUE(exit.key.empty());

    const auto& maker = std::get<gui::Label>(layout.rows[4].at(0));
    const auto& standard = std::get<gui::Label>(layout.rows[4].at(1));
    EXPECT_EQ(maker.caption, app::kMakerName);
    EXPECT_EQ(standard.caption, "IEC 60062:2016");
    EXPECT_EQ(standard.justify, gui::Justify::Right);

    const auto& link = std::get<gui::Button>(layout.rows[5].at(0));
    EXPECT_EQ(link.key, "-BTNURL-");
    EXPECT_EQ(link.caption, app::kWebAddress);
    // The caption is also the address handed to the opener, so it has to be complete, scheme
    // included.
    EXPECT_TRUE(link.caption.starts_with("https://"));
}

}  // namespace
