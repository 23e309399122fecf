// What a blind user hears from Orca, which runs on the test's private desktop
// with its speech written down: the window and its focus when it appears, a
// selector's result after a pick and after moving back to it, every change
// of tab, the result lines' menu, and Orca's own where-am-I command.
#include "tests/a11y/orca_program.h"

#include "window/window_layout.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What a pick, an open list and a change of tab make Orca say is worded as
// Orca 43 (Debian 12) words it. Orca 48 (Debian 13) leaves out the page tab's
// name when the focus moves into a new tab and reads a picked selector's
// description at another moment, so those three tests hold for Orca 43 only;
// the AT-SPI tests of tabs, picks and open lists hold for every release.
#define REQUIRE_ORCA_43_WORDING()                                                   \
    if (!orcaIs43()) GTEST_SKIP() << "this Orca words picks and tab changes otherwise " \
                                     "than Orca 43; the AT-SPI tests cover it"

class OrcaHears : public ProgramWithOrca {
protected:
    // The selector a key has just moved to, as Orca says it: its name, its
    // role; its colour and description follow.
    std::optional<std::size_t> saysSelector(int slotNumber, std::size_t from) {
        const std::string name = selectorName(slotNumber) + " combo box";
        return orca_->waitFor([&](const std::string& s) { return contains(s, name); }, from);
    }
};

TEST_F(OrcaHears, TheWindowAndItsFocusedSelectorWhenTheWindowAppears) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const std::string title(window::kWindowTitle);
    const auto window = orca_->waitFor([&](const std::string& s) { return contains(s, title); });
    ASSERT_TRUE(window) << "the window's title was not said; Orca said:\n" << orca_->heard();
    const auto selector = saysSelector(1, *window);
    EXPECT_TRUE(selector) << "the focused selector was not said; Orca said:\n" << orca_->heard();
}

TEST_F(OrcaHears, APickAndAMoveBackSayTheTabsCurrentResult) {
    REQUIRE_ORCA_43_WORDING();
    ASSERT_NO_FATAL_FAILURE(startHeard());
    std::vector<std::string> colours = defaultColours(core::BandScheme::Bands4);
    const auto nextOf = [](int slot, const std::string& colour) {
        for (const core::BandSlot& s : core::slotsOf(core::BandScheme::Bands4)) {
            if (s.number != slot) continue;
            const auto& entries = s.choices->entries;
            for (std::size_t i = 0; i + 1 < entries.size(); ++i)
                if (entries[i] == colour) return std::string(entries[i + 1]);
        }
        return std::string();
    };

    // Tab to the next selector, open its list, move one down and pick: the
    // new result is said. `line` gets that result's first line.
    const auto tabAndPickNext = [&](int slot, std::size_t band, std::string& line) {
        std::size_t from = orca_->spoken().size();
        ASSERT_NO_FATAL_FAILURE(type({"Tab"}));
        ASSERT_TRUE(saysSelector(slot, from)) << orca_->heard(from);
        colours[band] = nextOf(slot, colours[band]);
        line = resultLines(core::BandScheme::Bands4, colours).first;
        from = orca_->spoken().size();
        ASSERT_NO_FATAL_FAILURE(type({"Down", "Down", "Return"}));
        EXPECT_TRUE(orca_->waitFor([&](const std::string& s) { return contains(s, line); }, from))
            << "the pick's result was not said; Orca said:\n" << orca_->heard(from);
        orca_->settle();
    };
    std::string afterSecond;
    std::string afterMultiplier;
    ASSERT_NO_FATAL_FAILURE(tabAndPickNext(2, 1, afterSecond));      // 2.Bant
    ASSERT_NO_FATAL_FAILURE(tabAndPickNext(3, 2, afterMultiplier));  // Çarpan
    ASSERT_NE(afterMultiplier, afterSecond);

    // Back on 2.Bant: the result the window shows now, not that of its own pick.
    const std::size_t from = orca_->spoken().size();
    ASSERT_NO_FATAL_FAILURE(type({"shift+Tab"}));
    const auto back = saysSelector(2, from);
    ASSERT_TRUE(back) << orca_->heard(from);
    orca_->settle();
    EXPECT_TRUE(orca_->waitFor([&](const std::string& s) { return contains(s, afterMultiplier); }, *back, 0ms))
        << "Orca said:\n" << orca_->heard(from);
    EXPECT_FALSE(orca_->waitFor([&](const std::string& s) { return contains(s, afterSecond); }, *back, 0ms))
        << "an old result was said; Orca said:\n" << orca_->heard(from);
}

TEST_F(OrcaHears, EveryChangeOfTab) {
    REQUIRE_ORCA_43_WORDING();
    ASSERT_NO_FATAL_FAILURE(startHeard());
    struct Step {
        std::string key;
        std::string tab;
    };
    const std::vector<Step> steps{{"ctrl+Tab", "5 Bant"},
                                  {"ctrl+Tab", "6 Bant"},
                                  {"ctrl+shift+Tab", "5 Bant"},
                                  {"ctrl+Prior", "4 Bant"},
                                  {"ctrl+Next", "5 Bant"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key + " to " + step.tab);
        const std::size_t from = orca_->spoken().size();
        ASSERT_NO_FATAL_FAILURE(type({step.key}));
        const auto tab = orca_->waitFor([&](const std::string& s) { return contains(s, step.tab + " page tab"); }, from);
        EXPECT_TRUE(tab) << "Orca said:\n" << orca_->heard(from);
        if (tab) {
            // And then where the focus is in it.
            EXPECT_TRUE(saysSelector(1, *tab)) << "Orca said:\n" << orca_->heard(from);
        }
        orca_->settle();
    }
}

// Moving in an open list says each colour and nothing about selection; a
// pick says its result once.
TEST_F(OrcaHears, AnOpenListSaysItsEntriesAndAPickItsResultOnce) {
    REQUIRE_ORCA_43_WORDING();
    ASSERT_NO_FATAL_FAILURE(startHeard());
    std::vector<std::string> colours = defaultColours(core::BandScheme::Bands4);
    const core::ChoiceList& choices = core::choiceList(1);
    const std::string next(choices.entries[choices.defaultIndex + 1]);
    colours.front() = next;
    const std::string line = resultLines(core::BandScheme::Bands4, colours).first;
    const std::size_t from = orca_->spoken().size();
    ASSERT_NO_FATAL_FAILURE(type({"Down", "Down"}));
    const auto entry = orca_->waitFor([&](const std::string& s) { return contains(s, next); }, from);
    ASSERT_TRUE(entry) << "Orca said:\n" << orca_->heard(from);
    orca_->settle();
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    ASSERT_TRUE(orca_->waitFor([&](const std::string& s) { return contains(s, line); }, from))
        << "Orca said:\n" << orca_->heard(from);
    orca_->settle(1500ms);
    std::size_t said = 0;
    for (std::size_t i = from; i < orca_->spoken().size(); ++i) {
        EXPECT_FALSE(contains(orca_->spoken()[i], "selected")) << "Orca said:\n" << orca_->heard(from);
        said += contains(orca_->spoken()[i], line) ? 1 : 0;
    }
    EXPECT_EQ(said, 1u) << "Orca said:\n" << orca_->heard(from);
}

// The result lines' menu opened from the keyboard says its focused entry
// (by name alone, as Orca says a focused entry of GTK's menus); Escape brings
// the screen reader back to the selector.
TEST_F(OrcaHears, TheMenuKeySaysKopyalaAndEscapeTheSelector) {
    ASSERT_NO_FATAL_FAILURE(startHeard());
    const std::size_t from = orca_->spoken().size();
    ASSERT_NO_FATAL_FAILURE(type({"shift+F10"}));
    const std::string item(window::kCopyCaption);
    EXPECT_TRUE(orca_->waitFor([&](const std::string& s) { return contains(s, item); }, from))
        << "Orca said:\n" << orca_->heard(from);
    orca_->settle();
    const std::size_t back = orca_->spoken().size();
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
    EXPECT_TRUE(saysSelector(1, back)) << "Orca said:\n" << orca_->heard(back);
}

// KP_Enter is Orca's own: it reads where the focus is, and the window does
// nothing with the key.
TEST_F(OrcaHears, WhereAmIReadsTheFocusedSelector) {
    ASSERT_NO_FATAL_FAILURE(startHeard());
    const std::size_t from = orca_->spoken().size();
    ASSERT_NO_FATAL_FAILURE(type({"KP_Enter"}));
    const auto said = orca_->waitFor(
        [&](const std::string& s) { return contains(s, selectorName(1)) && contains(s, "combo box"); }, from);
    EXPECT_TRUE(said) << "where-am-I said nothing of the selector; Orca said:\n" << orca_->heard(from);
}

// Orca's modifier with the keypad's Enter reads the window's title.
TEST_F(OrcaHears, InsertKeypadEnterReadsTheTitle) {
    ASSERT_NO_FATAL_FAILURE(startHeard());
    const std::size_t from = orca_->spoken().size();
    ASSERT_NO_FATAL_FAILURE(type({"Insert+KP_Enter"}));
    const std::string title(window::kWindowTitle);
    EXPECT_TRUE(orca_->waitFor([&](const std::string& s) { return contains(s, title); }, from))
        << "the title was not said; Orca said:\n" << orca_->heard(from);
}

}  // namespace
}  // namespace a11ytest
