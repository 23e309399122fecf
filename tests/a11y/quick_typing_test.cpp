// Keys typed quickly: a key that closely follows the one opening a selector's
// list must still act in that list, in order, whether it comes at once or
// 50 ms later through Orca's key listener, which holds every key a moment on
// its way to the window.
#include <algorithm>

#include "tests/a11y/orca_program.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

// What the window shows: the colour of each selector of "4 Bant" and the result.
struct Shown {
    std::vector<std::string> colours;
    std::string firstLine;
    bool secondLineShown = false;
};

class QuickTyping : public ProgramOnDesktop {
protected:
    // Rounds of picks typed with `delayMs` between the keys, each checked
    // in the window once typed.
    void picksActInOrder(const char* delayMs);

    void typeQuickly(const std::vector<std::string>& keys, const char* delayMs) {
        std::vector<std::string> argv{"xdotool", "key", "--delay", delayMs};
        argv.insert(argv.end(), keys.begin(), keys.end());
        ASSERT_TRUE(tool(argv)) << "xdotool is needed";
    }

    Shown shown(const ReadTab& tab, const std::string& secondLine) {
        Shown s;
        for (const auto& [slot, box] : tab.selectors) {
            const Node list = entryList(box.get());
            const std::vector<Node> chosen = list != nullptr ? selectedChildren(list.get()) : std::vector<Node>{};
            s.colours.push_back(chosen.size() == 1 ? nameOf(chosen.front().get()) : "?");
        }
        s.firstLine = descriptionOf(tab.selector(1));
        s.secondLineShown =
            firstDescendant(tab.page.get(), [&](AtspiAccessible* n) { return textOf(n) == secondLine; }) != nullptr;
        return s;
    }

    std::unique_ptr<OrcaSpeech> orca_;
};

// Orca's key listener holds each key on its way to the window.
class OrcaTyping : public QuickTyping {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(QuickTyping::SetUp());
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(startOrca(*session_, orca_));
    }
};

// One round on the focused selector: a key opens its list, arrow keys move
// in it, Return picks, and Tab (Shift+Tab back from the last) moves on.
struct Round {
    std::string opener;
    std::vector<std::string> moves;
};

// Each round's first move comes 50 ms after the opening key, while the list
// is still being posted.
const Round kRounds[] = {
    {"Down", {"Up"}},
    {"F4", {"Down"}},
    {"alt+Down", {"Down", "Down"}},
    {"Down", {"Down", "Up", "Up"}},
    {"F4", {"Up"}},
    {"alt+Down", {"Up", "Down", "Down"}},
};

// A fault seen in one list of ten or so shows within these rounds.
constexpr int kRoundCount = 60;

void QuickTyping::picksActInOrder(const char* delayMs) {
    ReadTab tab;
    ASSERT_NO_FATAL_FAILURE(startReadableOn("4 Bant", {1, 2, 3, 4}, tab));
    if (orca_ != nullptr) orca_->settle();
    const auto slots = core::slotsOf(core::BandScheme::Bands4);
    std::vector<std::size_t> at;
    for (const core::BandSlot& slot : slots) at.push_back(slot.choices->defaultIndex);
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", windowId_}));
    ASSERT_TRUE(eventually([&] { return hasState(tab.selector(1), ATSPI_STATE_FOCUSED); }))
        << "the first selector must have the focus; it is on " << describe(focused().get());

    std::size_t focus = 0;
    for (int r = 0; r < kRoundCount; ++r) {
        const Round& round = kRounds[static_cast<std::size_t>(r) % std::size(kRounds)];
        const std::size_t entries = slots[focus].choices->entries.size();
        std::vector<std::string> keys{round.opener};
        for (const std::string& move : round.moves) {
            keys.push_back(move);
            at[focus] = move == "Up" ? (at[focus] == 0 ? 0 : at[focus] - 1) : std::min(at[focus] + 1, entries - 1);
        }
        keys.push_back("Return");
        if (focus + 1 < slots.size()) {
            keys.push_back("Tab");
            ++focus;
        } else {
            keys.insert(keys.end(), {"shift+Tab", "shift+Tab", "shift+Tab"});
            focus = 0;
        }
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < slots.size(); ++i) expected.emplace_back(slots[i].choices->entries[at[i]]);
        // Plain strings: Clang 14 cannot capture structured bindings.
        const std::pair<std::string, std::string> lines = resultLines(core::BandScheme::Bands4, expected);
        const std::string& first = lines.first;
        const std::string& second = lines.second;

        ASSERT_NO_FATAL_FAILURE(typeQuickly(keys, delayMs));
        Shown now;
        const bool right = eventually(
            [&] {
                now = shown(tab, second);
                return now.colours == expected && now.firstLine == first && now.secondLineShown;
            },
            5s);
        ASSERT_TRUE(right) << "round " << r + 1 << " of " << kRoundCount << ", keys " << joined(keys, " ")
                           << ":\n  expected " << joined(expected, ", ") << " and \"" << first << "\"\n  shown    "
                           << joined(now.colours, ", ") << " and \"" << now.firstLine << "\""
                           << (now.secondLineShown ? "" : ", not the second line \"" + second + "\"");
        ASSERT_TRUE(eventually([&] { return hasState(tab.selector(static_cast<int>(focus) + 1), ATSPI_STATE_FOCUSED); },
                               5s))
            << "round " << r + 1 << ": the focus is on " << describe(focused().get());
    }
}

// 20 keys a second, as a practised user types.
TEST_F(OrcaTyping, EveryKeyOfQuickPicksActsInOrder) { picksActInOrder("50"); }

// Every key of a round at once, without a screen reader.
TEST_F(QuickTyping, KeysTypedAllAtOnceActInOrder) { picksActInOrder("0"); }

}  // namespace
}  // namespace a11ytest
