// What a screen reader's user does through AT-SPI alone: picks entries (the
// program refreshes exactly as for a mouse pick, so the worked results are
// the window tests' own), switches tabs through the page tab list's
// Selection, opens a list, follows the address and leaves with "Çıkış".
#include "tests/a11y/a11y_program.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "window/app_settings.h"
#include "window/window_layout.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

// One run of picks through the tree: the tab, the entry for each of its bands and the two lines
// that must come out. The lines are written out rather than computed, so a mistake in the
// program's arithmetic cannot hide in the expectation.
struct PickCase {
    std::string name;
    // Index into window::kTabKeys and also the child number in the page tab list, so both must
    // have the same order.
    int tab;                           // 0: "4 Bant"
    std::vector<std::string> colours;  // band order
    // In the first row, yellow, violet and red make 47 * 100 = 4700, and gold's 5% of that is 235,
    // so the range in deger2 runs from 4465 to 4935.
    std::string deger1;
    std::string deger2;
    friend std::ostream& operator<<(std::ostream& out, const PickCase& c) { return out << c.name; }
};

// The worked results of the window tests' mouse picks.
const std::vector<PickCase> kPicks{
    {"SariMorKirmiziAltin", 0, {"Sarı", "Mor", "Kırmızı", "Altın"}, "Direnç değeri 4.700K, toleransı ±5.",
     "Direnç, 4.465K ile 4.935K arasındadır."},
    {"KirmiziKirmiziYesilMor", 0, {"Kırmızı", "Kırmızı", "Yeşil", "Mor"}, "Direnç değeri 2.200M, toleransı ±0.1.",
     "Direnç, 2.198M ile 2.202M arasındadır."},
    {"FiveBands", 1, {"Yeşil", "Mavi", "Gri", "Turuncu", "Turuncu"}, "Direnç değeri 568.000K, toleransı ±0.05.",
     "Direnç, 567.716K ile 568.284K arasındadır."},
    {"SixBands", 2, {"Kahve", "Kırmızı", "Kahve", "Kırmızı", "Kahve", "Kahve"},
     "Direnç değeri 12.100K, toleransı ±1, sıcaklık katsayısı da 100ppm/°C dır.",
     "Direnç, 11.979K ile 12.221K arasındadır."},
};

class PickThroughAtspi : public ProgramOnDesktop, public ::testing::WithParamInterface<PickCase> {};

// Picks one entry per slot through the list's Selection, waiting for each to take hold, then reads
// the outcome from the two result labels, the last selector's description and the strip's name.
TEST_P(PickThroughAtspi, GivesTheWorkedResultLinesStripAndDescription) {
    const PickCase& c = GetParam();
    const window::TabKeys& keys = window::kTabKeys.at(static_cast<std::size_t>(c.tab));
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node tabs = pageTabList();
    ASSERT_NE(tabs, nullptr);
    // The first tab is visible from the start and needs no selection.
    if (c.tab != 0) {
        ASSERT_TRUE(selectChild(tabs.get(), c.tab)) << "the page tab list's Selection";
    }
    const Node page = pageTab(std::string(keys.title));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(eventually([&] { return hasState(page.get(), ATSPI_STATE_SELECTED); }));

    const auto slots = core::slotsOf(keys.scheme);
    ASSERT_EQ(slots.size(), c.colours.size());
    Node last;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(selectorName(slots[i].number) + " = " + c.colours[i]);
        Node box = selector(page.get(), slots[i].number);
        ASSERT_NE(box, nullptr);
        const Node list = entryList(box.get());
        ASSERT_NE(list, nullptr);
        const auto& entries = slots[i].choices->entries;
        const auto at = std::find(entries.begin(), entries.end(), c.colours[i]);
        ASSERT_NE(at, entries.end());
        // The position among the core's entries serves as the child index, so the list has to
        // offer them in the same order.
        ASSERT_TRUE(selectChild(list.get(), static_cast<int>(at - entries.begin())));
        // Exactly one child may be selected: the earlier entry must have lost its selection as
        // well as the new one gained it.
        EXPECT_TRUE(eventually([&] {
            const auto chosen = selectedChildren(list.get());
            return chosen.size() == 1 && nameOf(chosen.front().get()) == c.colours[i];
        }));
        // Keeps the selector of the final pick, whose description is checked below, alive after
        // the loop.
        last = std::move(box);
    }

    for (const std::string& line : {c.deger1, c.deger2}) {
        // Each line is looked for anew until it appears, within this page alone, so a label on
        // another tab cannot satisfy it.
        EXPECT_TRUE(eventually([&] {
            return firstDescendant(page.get(), [&](AtspiAccessible* n) {
                       return roleOf(n) == ATSPI_ROLE_LABEL && textOf(n) == line;
                   }) != nullptr;
        })) << "no label reads \"" << line << "\"";
    }
    EXPECT_TRUE(eventually([&] { return descriptionOf(last.get()) == c.deger1; }))
        << "the picked selector's description is \"" << descriptionOf(last.get()) << "\"";
    const Node strip = firstDescendant(page.get(), [](AtspiAccessible* n) { return roleOf(n) == ATSPI_ROLE_IMAGE; });
    ASSERT_NE(strip, nullptr);
    const std::string stripName = joined(c.colours, ", ");
    EXPECT_TRUE(eventually([&] { return nameOf(strip.get()) == stripName; }))
        << "the strip is named \"" << nameOf(strip.get()) << "\"";
}

INSTANTIATE_TEST_SUITE_P(WorkedResults, PickThroughAtspi, ::testing::ValuesIn(kPicks),
                         [](const auto& info) { return info.param.name; });

using ProgramActions = ProgramOnDesktop;

TEST_F(ProgramActions, SelectingATabShowsAndRefreshesIt) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node tabs = pageTabList();
    ASSERT_NE(tabs, nullptr);
    // Both page tabs are looked up before the switch, so the same nodes show the change of state.
    const Node six = pageTab("6 Bant");
    const Node four = pageTab("4 Bant");
    ASSERT_NE(six, nullptr);
    ASSERT_NE(four, nullptr);
    ASSERT_TRUE(selectChild(tabs.get(), 2));
    EXPECT_TRUE(eventually([&] { return hasState(six.get(), ATSPI_STATE_SELECTED); }));
    EXPECT_TRUE(eventually([&] { return !hasState(four.get(), ATSPI_STATE_SELECTED); }));
    const auto selected = selectedChildren(tabs.get());
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(nameOf(selected.front().get()), "6 Bant");
    // Shown on screen, not only in the tree: the six-band tab is refreshed.
    const std::string line = resultLines(core::BandScheme::Bands6, defaultColours(core::BandScheme::Bands6)).first;
    // No entry was picked on this tab, so its line must be the one for the default colours.
    EXPECT_TRUE(eventually([&] {
        return firstDescendant(six.get(), [&](AtspiAccessible* n) { return textOf(n) == line; }) != nullptr;
    }));
}

TEST_F(ProgramActions, PressOpensTheListAndEscapeClosesIt) {
    ReadTab tab;
    ASSERT_NO_FATAL_FAILURE(startReadableOn("4 Bant", {2}, tab));
    const Node& box = tab.selectors.at(2);
    ASSERT_TRUE(doAction(box.get(), "press"));
    EXPECT_TRUE(eventually([&] { return hasState(box.get(), ATSPI_STATE_EXPANDED); }));
    std::string popdown;
    // xdotool ends with status 0 only when it finds a visible window of that class, so the list is
    // shown to be on screen and not just expanded in the tree.
    EXPECT_TRUE(eventually([&] { return tool({"xdotool", "search", "--onlyvisible", "--class", "ComboboxPopdown"}, &popdown); }))
        << "no list window on screen";
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
    EXPECT_TRUE(eventually([&] { return !hasState(box.get(), ATSPI_STATE_EXPANDED); }));
}

TEST_F(ProgramActions, ExitButtonsClickEndsTheProgramWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node exit = firstDescendant(app_.get(), ATSPI_ROLE_PUSH_BUTTON, "Çıkış");
    ASSERT_NE(exit, nullptr);
    doAction(exit.get(), "click");  // the reply may not come from a program that has ended
    // Waits for the process itself; no value means it was still running after 10 seconds.
    const std::optional<int> status = program_->waitFor(10s);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_EQ(*status, 0);
}

TEST_F(ProgramActions, AddressClickOpensItAsAClickDoes) {
    // A stand-in opener first on the program's PATH records what it is given.
    const auto dir = std::filesystem::temp_directory_path() / ("direnc-a11y-opener-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto record = dir / "argv";
    const auto script = dir / "xdg-open";
    // Records the number of arguments and then each on its own line. Writing to argv.tmp and
    // renaming it makes the record appear complete, since the test reads it as soon as it exists.
    // The stream is a temporary, closed at the end of the statement, before the script can be run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (dir / "argv.tmp").string()
                          << "\"\nmv \"" << (dir / "argv.tmp").string() << "\" \"" << record.string() << "\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    ASSERT_NO_FATAL_FAILURE(startReadable({{"PATH", dir.string() + ":" + (path ? path : "")}}));

    const std::string address(app::kWebAddress);
    const Node link = firstDescendant(app_.get(), [&](AtspiAccessible* n) {
        const AtspiRole role = roleOf(n);
        return (role == ATSPI_ROLE_LINK || role == ATSPI_ROLE_PUSH_BUTTON) && nameOf(n) == address;
    });
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(doAction(link.get(), "click"));
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(record); })) << "the opener never ran";
    std::ifstream in(record);
    std::stringstream recorded;
    recorded << in.rdbuf();
    // One argument, the address unchanged: a split or extended command line would give another
    // count.
    EXPECT_EQ(recorded.str(), "1\n" + address + "\n");
    EXPECT_TRUE(stillRunning());
    // With an error code, remove_all() reports a failed clean-up without throwing, so it cannot
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Return and the keypad's Enter press the focused button, as space does, as
// GTK's and Qt's buttons take them: "Çıkış" ends the program, the address
// opens.
struct KeyOnButton {
    std::string name;
    std::string key;
    bool link;  // the address rather than "Çıkış"
    friend std::ostream& operator<<(std::ostream& out, const KeyOnButton& c) { return out << c.name; }
};

class EnterOnAButton : public ProgramOnDesktop, public ::testing::WithParamInterface<KeyOnButton> {};

// Brings the focus to the button by keyboard, presses the case's key and looks at the effect: the
// opener's record for the address, the end of the process for the other button.
TEST_P(EnterOnAButton, PressesIt) {
    const KeyOnButton& c = GetParam();
    const auto dir = std::filesystem::temp_directory_path() / ("direnc-a11y-enter-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto record = dir / "argv";
    // Only the record's existence is tested here, so the script writes it in place, without the
    // renaming used above.
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\necho \"$@\" > \"" << record.string() << "\"\n";
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    ASSERT_NO_FATAL_FAILURE(startReadable({{"PATH", dir.string() + ":" + (path ? path : "")}}));
    const std::string address(app::kWebAddress);
    const Node button = firstDescendant(app_.get(), [&](AtspiAccessible* n) {
        const AtspiRole role = roleOf(n);
        return c.link ? ((role == ATSPI_ROLE_LINK || role == ATSPI_ROLE_PUSH_BUTTON) && nameOf(n) == address)
                      : (role == ATSPI_ROLE_PUSH_BUTTON && nameOf(n) == "Çıkış");
    });
    ASSERT_NE(button, nullptr);
    // Tab until the button has the focus.
    for (int i = 0; i < 12 && !hasState(button.get(), ATSPI_STATE_FOCUSED); ++i) {
        ASSERT_NO_FATAL_FAILURE(type({"Tab"}));
        // Gives the focus up to a second to arrive before the next Tab. The result is ignored, as
        // this stop may be another widget; the loop's own condition and the assertion after it
        // decide.
        eventually([&] { return hasState(button.get(), ATSPI_STATE_FOCUSED); }, 1s);
    }
    ASSERT_TRUE(hasState(button.get(), ATSPI_STATE_FOCUSED)) << "Tab never reached " << describe(button.get());
    ASSERT_NO_FATAL_FAILURE(type({c.key}));
    if (c.link) {
        EXPECT_TRUE(eventually([&] { return std::filesystem::exists(record); })) << "the address was not opened";
        EXPECT_TRUE(stillRunning());
    } else {
        const std::optional<int> status = program_->waitFor(10s);
        ASSERT_TRUE(status.has_value()) << c.key << " on \"Çıkış\" left the program running";
        EXPECT_EQ(*status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// KP_Enter is a key of its own to xdotool, so the keypad gets its own row.
INSTANTIATE_TEST_SUITE_P(Keys, EnterOnAButton,
                         ::testing::Values(KeyOnButton{"ReturnOnExit", "Return", false},
                                           KeyOnButton{"KeypadEnterOnExit", "KP_Enter", false},
                                           KeyOnButton{"ReturnOnTheAddress", "Return", true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace a11ytest
