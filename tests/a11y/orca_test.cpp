// What a blind user hears from Orca, which runs on the test's private desktop
// with its speech written down: the window and its focus when it appears, a
// selector's result after a pick and after moving back to it, every change
// of tab, the result lines' menu, and Orca's own where-am-I command.
#include "tests/a11y/orca_program.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>

#include "window/window_layout.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The release of the Orca on PATH (43, 48); 0 when unknown.
int orcaRelease() {
    static const int release = [] {
        const std::string orca = OrcaSpeech::program();
        if (orca.empty()) return 0;
        FILE* pipe = popen((orca + " --version 2>/dev/null").c_str(), "r");
        if (pipe == nullptr) return 0;
        std::array<char, 64> line{};
        const bool read = std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr;
        pclose(pipe);
        // "43.1" (Orca 43), "Orca version 48.1, AT-SPI2 version: 2.56.2" (Orca 48).
        const char* digit = std::strpbrk(line.data(), "0123456789");
        return read && digit != nullptr ? std::atoi(digit) : 0;
    }();
    return release;
}

// A check that a measured Orca release still gets wrong, whatever the window
// does: skipped on those releases only, with what that Orca does.
bool stillWrongWith(std::initializer_list<int> releases) {
    return std::find(releases.begin(), releases.end(), orcaRelease()) != releases.end();
}

#define SKIP_ON_ORCA(releases, what) \
    if (stillWrongWith(releases)) GTEST_SKIP() << "Orca " << orcaRelease() << " " << (what)

// A page tab as Orca says it: "page tab" (Orca 43) or "tab".
bool saysTab(const std::string& s, const std::string& title) {
    return contains(s, title + " page tab") || contains(s, title + " tab");
}

std::size_t countOf(const std::vector<std::string>& spoken, std::size_t from, const std::string& part) {
    std::size_t said = 0;
    for (std::size_t i = from; i < spoken.size(); ++i) said += contains(spoken[i], part) ? 1 : 0;
    return said;
}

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

// By every key that changes tabs: the new tab's name, then its first
// selector, and that tab's result once.
TEST_F(OrcaHears, EveryChangeOfTab) {
    ASSERT_NO_FATAL_FAILURE(startHeard());
    struct Step {
        std::string key;
        core::BandScheme scheme;
    };
    using core::BandScheme;
    const std::vector<Step> steps{{"ctrl+Tab", BandScheme::Bands5},       {"ctrl+Tab", BandScheme::Bands6},
                                  {"ctrl+shift+Tab", BandScheme::Bands5}, {"ctrl+Prior", BandScheme::Bands4},
                                  {"ctrl+Next", BandScheme::Bands5},      {"ctrl+Next", BandScheme::Bands6},
                                  {"ctrl+shift+Tab", BandScheme::Bands5}, {"ctrl+Prior", BandScheme::Bands4}};
    for (const Step& step : steps) {
        const std::string title(window::tabKeysOf(step.scheme).title);
        SCOPED_TRACE(step.key + " to " + title);
        const std::string result = resultLines(step.scheme, defaultColours(step.scheme)).first;
        const std::size_t from = orca_->spoken().size();
        ASSERT_NO_FATAL_FAILURE(type({step.key}));
        const auto tab = orca_->waitFor([&](const std::string& s) { return saysTab(s, title); }, from);
        EXPECT_TRUE(tab) << "the tab was not named; Orca said:\n" << orca_->heard(from);
        EXPECT_TRUE(saysSelector(1, tab.value_or(from))) << "Orca said:\n" << orca_->heard(from);
        orca_->settle();
        EXPECT_EQ(countOf(orca_->spoken(), from, result), 1u) << "Orca said:\n" << orca_->heard(from);
    }
}

// The first thing said of the window names the tab the focus is in.
TEST_F(OrcaHears, TheWindowsFirstAnnouncementNamesTheTab) {
    SKIP_ON_ORCA({48}, "says the window's title and then the focused combo box, with no tab between "
                       "(\"Direnç Renk Seçimi frame\", \"1.Bant combo box Kahve.\"): it puts its focus on the "
                       "frame when the window is activated, and the move from there to a combo box names none "
                       "of the ancestors between them");
    ASSERT_NO_FATAL_FAILURE(startHeard());
    const std::string title(window::tabKeysOf(core::BandScheme::Bands4).title);
    const auto tab = orca_->waitFor([&](const std::string& s) { return saysTab(s, title); }, 0, 0ms);
    EXPECT_TRUE(tab) << "Orca said:\n" << orca_->heard();
}

// Opening a list: the combo box is said expanded, then the chosen colour once.
TEST_F(OrcaHears, OpeningAListSaysExpandedAndTheColourOnce) {
    ASSERT_NO_FATAL_FAILURE(startHeard());
    const std::string colour = defaultColours(core::BandScheme::Bands4).front();
    const std::size_t from = orca_->spoken().size();
    ASSERT_NO_FATAL_FAILURE(type({"Down"}));
    const auto expanded = orca_->waitFor([&](const std::string& s) { return contains(s, "expanded"); }, from);
    EXPECT_TRUE(expanded) << "Orca said:\n" << orca_->heard(from);
    EXPECT_TRUE(orca_->waitFor([&](const std::string& s) { return contains(s, colour); }, from))
        << "Orca said:\n" << orca_->heard(from);
    orca_->settle();
    EXPECT_EQ(countOf(orca_->spoken(), from, colour), 1u) << "Orca said:\n" << orca_->heard(from);
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
}

// Orca's say-all from a selector reads the tab's result: Orca 43 reads the
// selector itself, with its description; later Orcas follow the selector's
// flow into the result lines.
TEST_F(OrcaHears, SayAllFromASelectorReadsTheResult) {
    ASSERT_NO_FATAL_FAILURE(startHeard());
    const std::string first = resultLines(core::BandScheme::Bands4, defaultColours(core::BandScheme::Bands4)).first;
    const std::size_t from = orca_->spoken().size();
    ASSERT_NO_FATAL_FAILURE(type({"KP_Add"}));
    EXPECT_TRUE(orca_->waitFor([&](const std::string& s) { return contains(s, first); }, from))
        << "Orca said:\n" << orca_->heard(from);
}

// A user who picks as soon as the selector is said (well within two
// seconds), on every selector of a tab, three rounds: each pick says the
// result the window shows, never the one before it. One tab a test, so that
// each stays well inside the time a test may take.
class OrcaQuickPicks : public OrcaHears, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(OrcaQuickPicks, OnEverySelectorSayTheNewResult) {
    ASSERT_NO_FATAL_FAILURE(startHeard());
    const window::TabKeys& keys = window::kTabKeys[GetParam()];
    struct Miss {
        std::string what;
        std::string heard;
    };
    std::vector<Miss> missing;
    std::vector<Miss> stale;
    int picks = 0;
    std::vector<std::string> colours = defaultColours(keys.scheme);
    const std::span<const core::BandSlot> slots = core::slotsOf(keys.scheme);
    for (std::size_t i = 0; i < GetParam(); ++i) {
        const std::size_t from = orca_->spoken().size();
        ASSERT_NO_FATAL_FAILURE(type({"ctrl+Tab"}));
        ASSERT_TRUE(saysSelector(slots.front().number, from)) << orca_->heard(from);
        orca_->settle(300ms);
    }
    for (int round = 0; round < 3; ++round) {
        for (std::size_t band = 0; band < slots.size(); ++band) {
            const core::BandSlot& slot = slots[band];
            const auto& entries = slot.choices->entries;
            const auto at = static_cast<std::size_t>(
                std::find(entries.begin(), entries.end(), colours[band]) - entries.begin());
            const bool down = at + 1 < entries.size();
            const std::string before = resultLines(keys.scheme, colours).first;
            colours[band] = std::string(entries[down ? at + 1 : at - 1]);
            const std::string after = resultLines(keys.scheme, colours).first;
            const std::string what = std::string(keys.title) + " " + selectorName(slot.number) + " " + colours[band];
            const std::size_t from = orca_->spoken().size();
            ASSERT_NO_FATAL_FAILURE(type({"Down", down ? "Down" : "Up", "Return"}));
            ++picks;
            if (!orca_->waitFor([&](const std::string& s) { return contains(s, after); }, from, 5s))
                missing.push_back({what, orca_->heard(from)});
            orca_->settle(300ms);
            const auto old = orca_->waitFor(
                [&](const std::string& s) { return contains(s, before) && !contains(s, after); }, from, 0ms);
            if (before != after && old) stale.push_back({what, orca_->heard(from)});
            // On to the next selector, or back to the first for the next round.
            const std::size_t moved = orca_->spoken().size();
            if (band + 1 < slots.size()) {
                ASSERT_NO_FATAL_FAILURE(type({"Tab"}));
                ASSERT_TRUE(saysSelector(slots[band + 1].number, moved)) << orca_->heard(moved);
            } else if (round < 2) {
                for (std::size_t back = 1; back < slots.size(); ++back) ASSERT_NO_FATAL_FAILURE(type({"shift+Tab"}));
                ASSERT_TRUE(saysSelector(slots.front().number, moved)) << orca_->heard(moved);
                orca_->settle(300ms);
            }
        }
    }
    EXPECT_EQ(picks, static_cast<int>(3 * slots.size()));
    std::string report;
    for (const Miss& m : missing) report += "no result after " + m.what + ":\n" + m.heard;
    for (const Miss& m : stale) report += "an old result after " + m.what + ":\n" + m.heard;
    EXPECT_TRUE(missing.empty() && stale.empty())
        << missing.size() << " missing, " << stale.size() << " stale of " << picks << " picks\n" << report;
}

// 4, 5 and 6 bands: 12 + 15 + 18 = 45 picks.
INSTANTIATE_TEST_SUITE_P(Tabs, OrcaQuickPicks, ::testing::Values(0u, 1u, 2u),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::to_string(4 + info.param) + "Bands";
                         });

// Moving in an open list says each colour and nothing about selection; a
// pick says its result once.
TEST_F(OrcaHears, AnOpenListSaysItsEntriesAndAPickItsResultOnce) {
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
