// What a screen reader says on a selector beyond its name and colour: the
// first result line of the selector's own tab, whichever selector was picked
// last and whichever tab is shown; and the strips, named by their colours on
// every tab from the start.
#include "tests/a11y/a11y_program.h"

#include <algorithm>

#include "window/window_layout.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

using ProgramResults = ProgramOnDesktop;

int entryIndex(int slotNumber, const std::string& colour) {
    for (const core::BandSlot& slot : core::slotsOf(core::BandScheme::Bands6)) {
        if (slot.number != slotNumber) continue;
        const auto& entries = slot.choices->entries;
        const auto at = std::find(entries.begin(), entries.end(), colour);
        return at == entries.end() ? -1 : static_cast<int>(at - entries.begin());
    }
    return -1;
}

class Picks : public ProgramOnDesktop {
protected:
    // Picks `colour` through the list's Selection, as a screen reader's user
    // can, and waits until the list shows it.
    void pickIn(AtspiAccessible* box, int slotNumber, const std::string& colour) {
        const Node list = entryList(box);
        ASSERT_NE(list, nullptr);
        const int index = entryIndex(slotNumber, colour);
        ASSERT_GE(index, 0) << colour;
        ASSERT_TRUE(selectChild(list.get(), index));
        ASSERT_TRUE(eventually([&] {
            const auto chosen = selectedChildren(list.get());
            return chosen.size() == 1 && nameOf(chosen.front().get()) == colour;
        })) << colour;
    }

    // Every selector of the tab describes `line`.
    void expectTabDescribes(AtspiAccessible* page, core::BandScheme scheme, const std::string& line) {
        for (const core::BandSlot& slot : core::slotsOf(scheme)) {
            const Node box = selector(page, slot.number);
            ASSERT_NE(box, nullptr) << selectorName(slot.number);
            EXPECT_TRUE(eventually([&] { return descriptionOf(box.get()) == line; }, 5s))
                << selectorName(slot.number) << " describes \"" << descriptionOf(box.get()) << "\", not \"" << line
                << "\"";
        }
    }
};

// 2.Bant, then Çarpan: going back to 2.Bant must not bring back the line of
// the first pick.
TEST_F(Picks, EverySelectorOfTheVisibleTabDescribesItsCurrentFirstLine) {
    ReadTab tab;
    ASSERT_NO_FATAL_FAILURE(startReadableOn("4 Bant", {2, 3}, tab));
    const Node& page = tab.page;
    const Node& second = tab.selectors.at(2);
    const Node& multiplier = tab.selectors.at(3);
    std::vector<std::string> colours = defaultColours(core::BandScheme::Bands4);

    // Before any pick, the start's line.
    ASSERT_NO_FATAL_FAILURE(
        expectTabDescribes(page.get(), core::BandScheme::Bands4, resultLines(core::BandScheme::Bands4, colours).first));

    colours[1] = "Kahve";
    ASSERT_NO_FATAL_FAILURE(pickIn(second.get(), 2, "Kahve"));
    ASSERT_NO_FATAL_FAILURE(
        expectTabDescribes(page.get(), core::BandScheme::Bands4, resultLines(core::BandScheme::Bands4, colours).first));

    colours[2] = "Gri";
    ASSERT_NO_FATAL_FAILURE(pickIn(multiplier.get(), 3, "Gri"));
    ASSERT_NO_FATAL_FAILURE(
        expectTabDescribes(page.get(), core::BandScheme::Bands4, resultLines(core::BandScheme::Bands4, colours).first));
}

// A pick on a tab that is not shown (AT-SPI can make one) describes that
// tab's own result, and leaves the visible tab's selectors as they were.
TEST_F(Picks, APickOnAHiddenTabDescribesThatTabsResult) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node four = pageTab("4 Bant");
    const Node five = pageTab("5 Bant");
    ASSERT_NE(four, nullptr);
    ASSERT_NE(five, nullptr);
    const Node third = selector(five.get(), 5);
    ASSERT_NE(third, nullptr);
    std::vector<std::string> colours = defaultColours(core::BandScheme::Bands5);
    colours[2] = "Mor";
    ASSERT_NO_FATAL_FAILURE(pickIn(third.get(), 5, "Mor"));
    ASSERT_TRUE(hasState(four.get(), ATSPI_STATE_SELECTED)) << "the pick must not change the tab";
    ASSERT_NO_FATAL_FAILURE(
        expectTabDescribes(five.get(), core::BandScheme::Bands5, resultLines(core::BandScheme::Bands5, colours).first));
    ASSERT_NO_FATAL_FAILURE(expectTabDescribes(
        four.get(), core::BandScheme::Bands4,
        resultLines(core::BandScheme::Bands4, defaultColours(core::BandScheme::Bands4)).first));
}

// The strips of tabs never shown are named by their colours too.
TEST_F(ProgramResults, EveryStripIsNamedByItsColoursFromTheStart) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    for (const window::TabKeys& keys : window::kTabKeys) {
        const Node page = pageTab(std::string(keys.title));
        ASSERT_NE(page, nullptr) << keys.title;
        const Node strip = firstDescendant(page.get(), [](AtspiAccessible* n) { return roleOf(n) == ATSPI_ROLE_IMAGE; });
        ASSERT_NE(strip, nullptr) << keys.title;
        EXPECT_EQ(nameOf(strip.get()), joined(defaultColours(keys.scheme), ", ")) << keys.title;
    }
}

// A result line read word by word (flat review, say-all): each word with the
// blank after it, the words before and after it, and the line as one sentence.
TEST_F(ProgramResults, AResultLineIsReadWordByWord) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node page = pageTab("4 Bant");
    ASSERT_NE(page, nullptr);
    const std::string line = resultLines(core::BandScheme::Bands4, defaultColours(core::BandScheme::Bands4)).first;
    ASSERT_EQ(line, "Direnç değeri 10.000R, toleransı ±5.");
    Node label;
    ASSERT_TRUE(eventually([&] {
        label = firstDescendant(page.get(), [&](AtspiAccessible* n) { return textOf(n) == line; });
        return label != nullptr;
    }));
    auto text = std::unique_ptr<AtspiText, Unref>(atspi_accessible_get_text_iface(label.get()));
    ASSERT_NE(text, nullptr);
    const auto piece = [](AtspiTextRange* range) {
        std::string out = range != nullptr && range->content != nullptr ? range->content : "";
        if (range != nullptr) {
            g_free(range->content);
            g_free(range);
        }
        return out;
    };
    GError* error = nullptr;
    EXPECT_EQ(piece(atspi_text_get_string_at_offset(text.get(), 2, ATSPI_TEXT_GRANULARITY_WORD, &error)), "Direnç ");
    EXPECT_EQ(piece(atspi_text_get_text_at_offset(text.get(), 8, ATSPI_TEXT_BOUNDARY_WORD_START, &error)), "değeri ");
    EXPECT_EQ(piece(atspi_text_get_text_before_offset(text.get(), 8, ATSPI_TEXT_BOUNDARY_WORD_START, &error)),
              "Direnç ");
    EXPECT_EQ(piece(atspi_text_get_text_after_offset(text.get(), 8, ATSPI_TEXT_BOUNDARY_WORD_START, &error)),
              "10.000R, ");
    EXPECT_EQ(piece(atspi_text_get_string_at_offset(text.get(), 10, ATSPI_TEXT_GRANULARITY_SENTENCE, &error)), line);
    if (error != nullptr) g_error_free(error);
}

}  // namespace
}  // namespace a11ytest
