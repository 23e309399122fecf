// Real keys (xdotool) and what a screen reader hears of them: focus events
// that follow Tab, Shift+Tab and Ctrl+Tab, and the opening, moving in and
// picking from a selector's list, with the new result read out through the
// selector's description while the focus stays on it.
#include "tests/a11y/a11y_program.h"

#include <csignal>
#include <sstream>

#include "window/window_layout.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;
using Event = EventLog::Event;

const char* const kFocused = "object:state-changed:focused";

auto gainsFocus(const std::function<bool(const Event&)>& where) {
    return [where](const Event& e) { return e.type == kFocused && e.detail1 == 1 && where(e); };
}

using ProgramKeys = ProgramOnDesktop;

TEST_F(ProgramKeys, FocusStartsOnTheFirstSelectorOfTheVisibleTab) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", windowId_}));
    const Node page = pageTab("4 Bant");
    ASSERT_NE(page, nullptr);
    const Node first = selector(page.get(), 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(eventually([&] { return hasState(first.get(), ATSPI_STATE_FOCUSED); }))
        << "the focus is on " << describe(focused().get());
}

TEST_F(ProgramKeys, FocusEventsFollowTabShiftTabAndCtrlTab) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    EventLog log(pid(), {kFocused});
    const Node fourBands = pageTab("4 Bant");
    const Node fiveBands = pageTab("5 Bant");
    ASSERT_NE(fourBands, nullptr);
    ASSERT_NE(fiveBands, nullptr);
    const auto inFourBands = [&](const std::string& name) {
        return gainsFocus([&, name](const Event& e) {
            return e.role == ATSPI_ROLE_COMBO_BOX && e.name == name && isDescendant(e.source.get(), fourBands.get());
        });
    };

    ASSERT_NO_FATAL_FAILURE(type({"Tab"}));
    const auto tab = log.waitFor(inFourBands(selectorName(2)));
    ASSERT_TRUE(tab) << "Tab; events:\n" << log.dump();

    ASSERT_NO_FATAL_FAILURE(type({"shift+Tab"}));
    const auto back = log.waitFor(inFourBands(selectorName(1)), *tab + 1);
    ASSERT_TRUE(back) << "Shift+Tab; events:\n" << log.dump();

    // The next tab is shown; the focus goes to its page tab, as a notebook's
    // does, and then to the selector in it that has the keyboard.
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+Tab"}));
    const auto next = log.waitFor(gainsFocus([&](const Event& e) { return same(e.source.get(), fiveBands.get()); }),
                                  *back + 1);
    ASSERT_TRUE(next) << "Ctrl+Tab; events:\n" << log.dump();
    const auto inside = log.waitFor(gainsFocus([&](const Event& e) {
                                        return e.role == ATSPI_ROLE_COMBO_BOX && e.name == selectorName(1) &&
                                               isDescendant(e.source.get(), fiveBands.get());
                                    }),
                                    *next + 1);
    EXPECT_TRUE(inside) << "the focus did not go on into the tab; events:\n" << log.dump();
    EXPECT_TRUE(eventually([&] { return hasState(fiveBands.get(), ATSPI_STATE_SELECTED); }));
    EXPECT_FALSE(hasState(fiveBands.get(), ATSPI_STATE_FOCUSED));
}

// The first Ctrl+Tab after start-up switches the tab: the focus is already in
// the window, on the first selector.
TEST_F(ProgramKeys, FirstCtrlTabSwitchesTheTab) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node fiveBands = pageTab("5 Bant");
    ASSERT_NE(fiveBands, nullptr);
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+Tab"}));
    EXPECT_TRUE(eventually([&] { return hasState(fiveBands.get(), ATSPI_STATE_SELECTED); }));
}

TEST_F(ProgramKeys, OpeningMovingAndPickingInAListAreHeardInOrder) {
    ReadTab tab;
    ASSERT_NO_FATAL_FAILURE(startReadableOn("4 Bant", {1}, tab));
    const Node& page = tab.page;
    const Node& box = tab.selectors.at(1);
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", windowId_}));
    ASSERT_TRUE(eventually([&] { return hasState(box.get(), ATSPI_STATE_FOCUSED); }))
        << "the first selector must have the focus; it is on " << describe(focused().get());

    const core::ChoiceList& choices = core::choiceList(1);
    const std::string next(choices.entries[choices.defaultIndex + 1]);
    std::vector<std::string> colours = defaultColours(core::BandScheme::Bands4);
    colours.front() = next;
    // Plain strings: Clang 14 cannot capture structured bindings.
    const std::pair<std::string, std::string> lines = resultLines(core::BandScheme::Bands4, colours);
    const std::string& deger1 = lines.first;
    const std::string& deger2 = lines.second;

    EventLog log(pid(), {kFocused, "object:state-changed:expanded", "object:text-changed:insert",
                         "object:property-change:accessible-description", "object:selection-changed"});
    const auto inList = [&](const Event& e) { return isDescendant(e.source.get(), box.get()); };

    // Down opens the list: the selector says so and the focus goes into it.
    ASSERT_NO_FATAL_FAILURE(type({"Down"}));
    const auto opened = log.waitFor([&](const Event& e) {
        return e.type == "object:state-changed:expanded" && e.detail1 == 1 && same(e.source.get(), box.get());
    });
    EXPECT_TRUE(opened) << "no expanded state; events:\n" << log.dump();
    EXPECT_TRUE(hasState(box.get(), ATSPI_STATE_EXPANDED));
    const auto intoList = log.waitFor(gainsFocus(inList));
    // Said expanded while it still has the focus, before the focus goes in.
    if (opened && intoList) {
        EXPECT_LT(*opened, *intoList) << log.dump();
    }
    ASSERT_TRUE(intoList) << "the focus did not follow into the list; events:\n" << log.dump();

    // Down moves to the next entry, which gets the focus.
    ASSERT_NO_FATAL_FAILURE(type({"Down"}));
    const auto moved = log.waitFor(gainsFocus([&](const Event& e) { return inList(e) && e.name == next; }), *intoList + 1);
    ASSERT_TRUE(moved) << "no focus on \"" << next << "\"; events:\n" << log.dump();

    // Return picks it: the list closes, the focus is back on the selector, the
    // line changes and the selector's description reads the new line.
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    const auto back = log.waitFor(gainsFocus([&](const Event& e) { return same(e.source.get(), box.get()); }), *moved + 1);
    EXPECT_TRUE(back) << "the focus did not come back to the selector; events:\n" << log.dump();
    const auto lineChanged = log.waitFor(
        [&](const Event& e) { return e.type == "object:text-changed:insert" && e.role == ATSPI_ROLE_LABEL && e.value == deger1; },
        *moved + 1);
    EXPECT_TRUE(lineChanged) << "no text-changed to \"" << deger1 << "\"; events:\n" << log.dump();
    const auto described = log.waitFor(
        [&](const Event& e) {
            return e.type == "object:property-change:accessible-description" && same(e.source.get(), box.get());
        },
        *moved + 1);
    ASSERT_TRUE(described) << "no description change on the selector; events:\n" << log.dump();
    EXPECT_EQ(log.events()[*described].value, deger1);
    // Already the description when the focus is back on the selector: said
    // once, with the selector, not again as a change.
    if (back) {
        EXPECT_LT(*described, *back) << log.dump();
    }
    const auto selected = log.waitFor(
        [&](const Event& e) { return e.type == "object:selection-changed" && inList(e); }, *intoList + 1, 0ms);
    EXPECT_TRUE(selected) << "the list announced no change of selection; events:\n" << log.dump();

    EXPECT_TRUE(eventually([&] { return !hasState(box.get(), ATSPI_STATE_EXPANDED); }));
    EXPECT_EQ(descriptionOf(box.get()), deger1);
    EXPECT_TRUE(hasState(box.get(), ATSPI_STATE_FOCUSED));
    const Node list = entryList(box.get());
    ASSERT_NE(list, nullptr);
    const std::vector<Node> chosen = selectedChildren(list.get());
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(nameOf(chosen.front().get()), next);
    EXPECT_NE(firstDescendant(page.get(), [&](AtspiAccessible* n) { return textOf(n) == deger2; }), nullptr)
        << "no label reads \"" << deger2 << "\"";
}

// Space opens a closed selector's list, as it does in GTK; Escape closes it.
TEST_F(ProgramKeys, SpaceOpensTheFocusedSelectorsList) {
    ReadTab tab;
    ASSERT_NO_FATAL_FAILURE(startReadableOn("4 Bant", {1}, tab));
    const Node& box = tab.selectors.at(1);
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", windowId_}));
    ASSERT_TRUE(eventually([&] { return hasState(box.get(), ATSPI_STATE_FOCUSED); }));
    EventLog log(pid(), {"object:state-changed:expanded"});
    ASSERT_NO_FATAL_FAILURE(type({"space"}));
    EXPECT_TRUE(log.waitFor([&](const Event& e) { return e.detail1 == 1 && same(e.source.get(), box.get()); }))
        << "no list opened; events:\n" << log.dump();
    std::string popdown;
    EXPECT_TRUE(tool({"xdotool", "search", "--onlyvisible", "--class", "ComboboxPopdown"}, &popdown));
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
    EXPECT_TRUE(eventually([&] { return !hasState(box.get(), ATSPI_STATE_EXPANDED); }));
}

// A selector's keys as a native combo box has them, on a closed selector (a
// pick) and in its open list (the entry under the cursor, picked by Return):
// F4 and Alt+Down open the list, Home and End go to the first and last
// colour, a letter to the next colour starting with it.
struct SelectorKeysCase {
    std::string name;
    int slot;  // reached with Tab from the first selector of "4 Bant"
    std::vector<std::string> keys;
    std::string colour;  // the colour then chosen; "<first>", "<last>": the list's
    bool opens = false;  // the first key opens the list
    friend std::ostream& operator<<(std::ostream& out, const SelectorKeysCase& c) { return out << c.name; }
};

class SelectorKeys : public ProgramOnDesktop, public ::testing::WithParamInterface<SelectorKeysCase> {};

// F4 as xdotool should type it. Given the name, xdotool holds Alt with it
// where the keymap lists XF86Switch_VT_4 on F4's key (Xvfb's on Debian
// testing), so the window gets Alt+F4; its keycode, read from the keymap,
// types F4 alone.
std::string plainF4() {
    std::string keymap;
    if (!tool({"xmodmap", "-pke"}, &keymap)) return "F4";
    std::istringstream lines(keymap);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keycode, code, equals, first;
        if (words >> keycode >> code >> equals >> first && keycode == "keycode" && equals == "=" && first == "F4")
            return code;
    }
    return "F4";
}

TEST_P(SelectorKeys, PickAsANativeComboBoxDoes) {
    const SelectorKeysCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node page = pageTab("4 Bant");
    ASSERT_NE(page, nullptr);
    const Node box = selector(page.get(), c.slot);
    ASSERT_NE(box, nullptr);
    const Node list = entryList(box.get());
    ASSERT_NE(list, nullptr);
    std::vector<std::string> colours;
    for (const Node& entry : children(list.get())) colours.push_back(nameOf(entry.get()));
    ASSERT_FALSE(colours.empty());
    const std::string expected = c.colour == "<first>" ? colours.front() : c.colour == "<last>" ? colours.back() : c.colour;

    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", windowId_}));
    for (int i = 1; i < c.slot; ++i) ASSERT_NO_FATAL_FAILURE(type({"Tab"}));
    ASSERT_TRUE(eventually([&] { return hasState(box.get(), ATSPI_STATE_FOCUSED); }))
        << "the focus is on " << describe(focused().get());
    const auto chosen = [&] {
        const std::vector<Node> selected = selectedChildren(list.get());
        return selected.size() == 1 ? nameOf(selected.front().get()) : std::string("(none)");
    };
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(type({c.keys[i] == "F4" ? plainF4() : c.keys[i]}));
        if (i == 0 && c.opens) {
            ASSERT_TRUE(eventually([&] { return hasState(box.get(), ATSPI_STATE_EXPANDED); }))
                << c.keys[i] << " opened no list";
        }
        pumpEvents(100ms);
    }
    EXPECT_TRUE(eventually([&] { return chosen() == expected && !hasState(box.get(), ATSPI_STATE_EXPANDED); }))
        << "chosen: " << chosen() << (hasState(box.get(), ATSPI_STATE_EXPANDED) ? ", the list still open" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SelectorKeys,
    ::testing::Values(SelectorKeysCase{"HomeOnAClosedSelector", 4, {"Home"}, "<first>"},
                      SelectorKeysCase{"EndOnAClosedSelector", 3, {"End"}, "<last>"},
                      SelectorKeysCase{"LetterOnAClosedSelector", 3, {"g"}, "Gri"},
                      SelectorKeysCase{"SameLetterAgain", 3, {"g", "g"}, "Gümüş"},
                      SelectorKeysCase{"CapitalLetter", 1, {"K"}, "Kırmızı"},
                      SelectorKeysCase{"F4OpensTheList", 3, {"F4", "Home", "Return"}, "<first>", true},
                      SelectorKeysCase{"AltDownOpensTheList", 3, {"alt+Down", "End", "Return"}, "<last>", true},
                      SelectorKeysCase{"LetterInAnOpenList", 3, {"F4", "g", "g", "Return"}, "Gümüş", true},
                      SelectorKeysCase{"EndInAnOpenList", 3, {"Down", "End", "Return"}, "<last>", true},
                      SelectorKeysCase{"HomeInAnOpenList", 3, {"Down", "Down", "Down", "Home", "Return"}, "<first>", true}),
    [](const auto& info) { return info.param.name; });

// Shift+F10 and the Menu key open the result line's menu as a right click
// does, its "Kopyala" ready for Return: the visible tab's lines are copied.
class MenuKey : public ProgramOnDesktop, public ::testing::WithParamInterface<std::string> {};

TEST_P(MenuKey, OpensTheResultLinesMenu) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(type({GetParam()}));
    std::string menu;
    EXPECT_TRUE(eventually([&] { return tool({"xdotool", "search", "--onlyvisible", "--class", "Menu"}, &menu); }))
        << "no menu opened";
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    const auto lines = resultLines(core::BandScheme::Bands4, defaultColours(core::BandScheme::Bands4));
    const std::string expected = lines.first + "\n" + lines.second;
    std::string pasted;
    EXPECT_TRUE(eventually([&] { return tool({"xclip", "-o", "-selection", "clipboard"}, &pasted) && pasted == expected; }))
        << "pasted: " << pasted;
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKey, ::testing::Values("shift+F10", "Menu"), [](const auto& info) {
    return info.param == "Menu" ? std::string("MenuKey") : std::string("ShiftF10");
});

// A screen reader's own commands need every key the window gets: a keystroke
// listener hears each press and release, and a key it keeps for itself never
// reaches the window.
struct HeardKey {
    AtspiEventType type;
    guint keysym;
    std::string text;
};

gboolean onKeystroke(AtspiDeviceEvent* stroke, void* data) {
    auto* heard = static_cast<std::vector<HeardKey>*>(data);
    heard->push_back({stroke->type, stroke->id, stroke->event_string != nullptr ? stroke->event_string : ""});
    return stroke->id == 0xff54 ? TRUE : FALSE;  // keeps Down (XK_Down)
}

// A screen reader listening for every key, as it is pressed and released,
// able to keep it: the bridge asks the registry about each one.
class KeyListener {
public:
    explicit KeyListener(std::vector<HeardKey>& heard) : listener_(atspi_device_listener_new(onKeystroke, &heard, nullptr)) {
        // Its answer says whether it took a global grab, which this listener does not ask for.
        atspi_register_keystroke_listener(listener_, nullptr, kNoModifiers, kTypes,
                                          static_cast<AtspiKeyListenerSyncType>(ATSPI_KEYLISTENER_SYNCHRONOUS |
                                                                                ATSPI_KEYLISTENER_CANCONSUME),
                                          &error_);
    }
    ~KeyListener() {
        atspi_deregister_keystroke_listener(listener_, nullptr, kNoModifiers, kTypes, nullptr);
        g_object_unref(listener_);
        if (error_ != nullptr) g_error_free(error_);
    }
    KeyListener(const KeyListener&) = delete;
    KeyListener& operator=(const KeyListener&) = delete;

    const GError* error() const { return error_; }

private:
    static constexpr AtspiKeyMaskType kNoModifiers = 0;
    static constexpr AtspiKeyEventMask kTypes = (1 << ATSPI_KEY_PRESSED_EVENT) | (1 << ATSPI_KEY_RELEASED_EVENT);
    AtspiDeviceListener* listener_;
    GError* error_ = nullptr;
};

TEST_F(ProgramKeys, AScreenReaderHearsEveryKeyAndAKeptKeyNeverReachesTheWindow) {
    ReadTab tab;
    ASSERT_NO_FATAL_FAILURE(startReadableOn("4 Bant", {1, 2}, tab));
    const Node& first = tab.selectors.at(1);
    const Node& second = tab.selectors.at(2);
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", windowId_}));
    ASSERT_TRUE(eventually([&] { return hasState(first.get(), ATSPI_STATE_FOCUSED); }));

    std::vector<HeardKey> heard;
    const KeyListener listener(heard);
    ASSERT_EQ(listener.error(), nullptr) << listener.error()->message;

    // Down is kept: the list stays closed.
    ASSERT_NO_FATAL_FAILURE(typeAnswering({"Down"}));
    pumpEvents(500ms);
    EXPECT_FALSE(hasState(first.get(), ATSPI_STATE_EXPANDED)) << "a kept key opened the list";
    // Tab is not: the focus moves on.
    ASSERT_NO_FATAL_FAILURE(typeAnswering({"Tab"}));
    EXPECT_TRUE(eventually([&] { return hasState(second.get(), ATSPI_STATE_FOCUSED); }))
        << "the focus is on " << describe(focused().get());

    std::vector<std::string> seen;
    for (const HeardKey& key : heard)
        seen.push_back(std::string(key.type == ATSPI_KEY_PRESSED_EVENT ? "press " : "release ") + key.text);
    EXPECT_EQ(seen, (std::vector<std::string>{"press Down", "release Down", "press Tab", "release Tab"}));
}

}  // namespace
}  // namespace a11ytest

namespace a11ytest {
namespace {

using Clock = std::chrono::steady_clock;

// While the registry is stopped the bridge gives up on each key within about
// a second, so no key stalls long by itself; judged over the keys, the stall
// makes the window take its keys back after a bounded wait instead of a
// second at every key, and keys typed at once are acted on within seconds.
TEST_F(ProgramKeys, AStoppedRegistryHoldsTheKeysOnlyBriefly) {
    ReadTab tab;
    ASSERT_NO_FATAL_FAILURE(startReadableOn("4 Bant", {1}, tab));
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", windowId_}));

    // A screen reader listening for keys: the bridge asks the registry about each one.
    std::vector<HeardKey> heard;
    const KeyListener listener(heard);
    ASSERT_EQ(listener.error(), nullptr) << listener.error()->message;
    ASSERT_NO_FATAL_FAILURE(typeAnswering({"shift"}));
    ASSERT_TRUE(eventually([&] { return !heard.empty(); })) << "the listener heard no key";

    const pid_t registry = session_->registryPid();
    ASSERT_GT(registry, 0);
    ASSERT_EQ(kill(registry, SIGSTOP), 0);
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> resume(&registry,
                                                                       [](const pid_t* p) { kill(*p, SIGCONT); });
    // Ten keys that leave the result lines as they are, then the copy.
    const auto typed = Clock::now();
    ASSERT_NO_FATAL_FAILURE(type({"shift", "shift", "shift", "shift", "shift", "shift", "shift", "shift", "shift",
                                  "shift", "ctrl+c"}));
    const auto lines = resultLines(core::BandScheme::Bands4, defaultColours(core::BandScheme::Bands4));
    const std::string expected = lines.first + "\n" + lines.second;
    std::string pasted;
    EXPECT_TRUE(eventually([&] { return tool({"xclip", "-o", "-selection", "clipboard"}, &pasted) && pasted == expected; },
                           30s))
        << "pasted: " << pasted;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - typed);
    std::cout << "the copy was acted on " << waited.count() << " ms after the keys began\n";
    // The README's bound: a second of stall and the key that crossed it, with room for a loaded machine.
    EXPECT_LT(waited, 6s) << "the keys waited " << waited.count() << " ms on the stopped registry";

    kill(registry, SIGCONT);
}

}  // namespace
}  // namespace a11ytest
