// The tree a screen reader gets from the program: roles, names, states,
// relations, values and texts, on each of the three tabs.
#include "tests/a11y/a11y_program.h"

#include <algorithm>

#include "window/app_settings.h"
#include "window/window_layout.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

// Order is kept, so comparing the result with a vector of names checks the sequence and the count
// as well as the names.
std::vector<std::string> namesOf(const std::vector<Node>& nodes) {
    std::vector<std::string> out;
    for (const Node& n : nodes) out.push_back(nameOf(n.get()));
    return out;
}

// The whole action name has to match, case included. A node that lists no actions gives false
// rather than an error.
bool hasAction(AtspiAccessible* node, const std::string& name) {
    const auto names = actionNames(node);
    return std::find(names.begin(), names.end(), name) != names.end();
}

using ProgramTree = ProgramOnDesktop;

// Two things are checked in turn: the application and its frame carry the expected names, and the
// frame turns active once the window has been activated.
TEST_F(ProgramTree, ApplicationHoldsAFrameNamedByTheTitleThatIsActiveWithTheFocus) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    EXPECT_EQ(roleOf(app_.get()), ATSPI_ROLE_APPLICATION);
    EXPECT_EQ(nameOf(app_.get()), "direnc");
    const Node window = frame();
    ASSERT_NE(window, nullptr) << "no frame among the application's children";
    EXPECT_EQ(nameOf(window.get()), window::kWindowTitle);

    // The window is first made the active one on the desktop. The state is then polled, because
    // the accessible side may hear of the activation a little later than xdotool does.
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", windowId_}));
    EXPECT_TRUE(eventually([&] { return hasState(window.get(), ATSPI_STATE_ACTIVE); }))
        << "the focused window's frame lacks the active state";
}

// Only the layer's tree is on the bus: a Tk that brings accessibility of its
// own (Tk 9.1 on some platforms) must not add a second application or a
// second tree beside the frame.
TEST_F(ProgramTree, TheProcessListsOneApplicationHoldingOnlyTheFrame) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    pumpEvents(500ms);  // anything registered late has had time to appear
    // Counted by process id, so a second application registered by this same process would make it
    // two, whatever name it carried.
    EXPECT_EQ(applicationsOf(pid()).size(), 1u);
    const auto top = children(app_.get());
    // This has to be an ASSERT: front() on an empty vector is undefined, so the test must stop
    // here when nothing is listed.
    ASSERT_EQ(top.size(), 1u) << "the application holds more than the frame";
    EXPECT_EQ(roleOf(top.front().get()), ATSPI_ROLE_FRAME);
    EXPECT_EQ(nameOf(top.front().get()), window::kWindowTitle);
}

TEST_F(ProgramTree, FooterHasTheExitButtonAndTheAddressAsLinkWithClickActions) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node exit = firstDescendant(app_.get(), ATSPI_ROLE_PUSH_BUTTON, "Çıkış");
    ASSERT_NE(exit, nullptr) << "no push button \"Çıkış\"";
    EXPECT_TRUE(hasAction(exit.get(), "click"));

    const std::string address(app::kWebAddress);
    // Either role is accepted for the address, but the name must equal it exactly. A node that
    // merely contains the address in a longer name does not count.
    const Node link = firstDescendant(app_.get(), [&](AtspiAccessible* n) {
        const AtspiRole role = roleOf(n);
        return (role == ATSPI_ROLE_LINK || role == ATSPI_ROLE_PUSH_BUTTON) && nameOf(n) == address;
    });
    ASSERT_NE(link, nullptr) << "no link or push button named " << address;
    EXPECT_TRUE(hasAction(link.get(), "click"));
}

TEST_F(ProgramTree, PageTabListHoldsTheThreeTabsWithTheFirstSelected) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node tabs = pageTabList();
    ASSERT_NE(tabs, nullptr) << "no page tab list";
    const std::vector<Node> pages = children(tabs.get());
    EXPECT_EQ(namesOf(pages), (std::vector<std::string>{"4 Bant", "5 Bant", "6 Bant"}));
    for (const Node& page : pages) {
        EXPECT_EQ(roleOf(page.get()), ATSPI_ROLE_PAGE_TAB) << describe(page.get());
        // Comparing two booleans checks both directions: "4 Bant" must be selected, and "5 Bant"
        // or "6 Bant" being selected as well is a failure.
        EXPECT_EQ(hasState(page.get(), ATSPI_STATE_SELECTED), nameOf(page.get()) == "4 Bant") << describe(page.get());
    }
    // The same fact asked another way: above through the state of the tabs, here through the
    // list's own Selection. The two answers must agree.
    const std::vector<Node> selected = selectedChildren(tabs.get());
    ASSERT_EQ(selected.size(), 1u) << "the page tab list's Selection";
    EXPECT_EQ(nameOf(selected.front().get()), "4 Bant");
}

// One tab, shown through the page tab list's Selection, read whole.
class TabTree : public ProgramOnDesktop, public ::testing::WithParamInterface<int> {};

// The parameter is the tab's index in kTabKeys, and the scheme and title found there supply the
// expectations that follow. The test shows the tab, waits for it, then reads selectors, result
// lines and band strip under that page. No colour is picked on the way, so the default colours
// hold throughout.
TEST_P(TabTree, SelectorsLinesAndStripReadAsTheTabShowsThem) {
    const window::TabKeys& keys = window::kTabKeys.at(static_cast<std::size_t>(GetParam()));
    const std::string title(keys.title);
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node tabs = pageTabList();
    ASSERT_NE(tabs, nullptr);
    // The program starts with tab 0 selected, so a selection is made just for 1 and 2.
    if (GetParam() != 0) {
        ASSERT_TRUE(selectChild(tabs.get(), GetParam()));
    }
    const Node page = pageTab(title);
    ASSERT_NE(page, nullptr) << "no page tab " << title;
    // The checks on the other tabs read their state once without polling, so the change must have
    // arrived before they run.
    ASSERT_TRUE(eventually([&] { return hasState(page.get(), ATSPI_STATE_SELECTED); }));
    for (const Node& other : children(tabs.get())) {
        if (!same(other.get(), page.get())) {
            EXPECT_FALSE(hasState(other.get(), ATSPI_STATE_SELECTED)) << describe(other.get());
        }
    }

    // A selector per band and none of the other tabs' under this page.
    const auto slots = core::slotsOf(keys.scheme);
    // The search goes through everything beneath the page. A combo box of another tab hanging
    // there would raise the count above the number of slots.
    const auto boxes = descendants(page.get(), [](AtspiAccessible* n) { return roleOf(n) == ATSPI_ROLE_COMBO_BOX; });
    EXPECT_EQ(boxes.size(), slots.size());
    // Slots come in band order, not by number: for five bands 1, 2, 5, 3, 4. Names and headings
    // are therefore looked up by slot.number, never by position in this loop.
    for (const core::BandSlot& slot : slots) {
        const std::string name = selectorName(slot.number);
        SCOPED_TRACE(title + ", selector " + name);
        const Node box = selector(page.get(), slot.number);
        ASSERT_NE(box, nullptr) << "no combo box named \"" << name << "\"";
        EXPECT_TRUE(hasState(box.get(), ATSPI_STATE_EXPANDABLE));
        EXPECT_FALSE(hasState(box.get(), ATSPI_STATE_EXPANDED));
        EXPECT_TRUE(hasState(box.get(), ATSPI_STATE_FOCUSABLE));
        EXPECT_TRUE(hasAction(box.get(), "press"));
        // Every selector says its own tab's result, before any pick too.
        EXPECT_EQ(descriptionOf(box.get()), resultLines(keys.scheme, defaultColours(keys.scheme)).first);

        // Named by its heading, which says so both ways.
        const std::vector<Node> headings = relationTargets(box.get(), ATSPI_RELATION_LABELLED_BY);
        ASSERT_EQ(headings.size(), 1u) << "labelled-by";
        EXPECT_EQ(roleOf(headings.front().get()), ATSPI_ROLE_LABEL);
        // Slot numbers start at 1 and the array at 0, so slot 5 reads the heading at index 4.
        EXPECT_EQ(textOf(headings.front().get()),
                  std::string(window::kHeaderBySlot.at(static_cast<std::size_t>(slot.number - 1))));
        // The relation is followed back from the heading and must end at the same combo box, not
        // at one of equal name on another tab.
        const std::vector<Node> labelled = relationTargets(headings.front().get(), ATSPI_RELATION_LABEL_FOR);
        ASSERT_EQ(labelled.size(), 1u) << "label-for";
        EXPECT_TRUE(same(labelled.front().get(), box.get()));

        // Its value: the shown colour, the selected one of all entries in order.
        const Node list = entryList(box.get());
        ASSERT_NE(list, nullptr) << "no list child";
        std::vector<std::string> entries(slot.choices->entries.begin(), slot.choices->entries.end());
        EXPECT_EQ(namesOf(children(list.get())), entries);
        const std::vector<Node> chosen = selectedChildren(list.get());
        ASSERT_EQ(chosen.size(), 1u);
        // The default need not be the first entry: slot 4 starts on "Altın", the last in its list,
        // and slot 6 on "Mavi", the seventh.
        EXPECT_EQ(nameOf(chosen.front().get()), slot.choices->defaultEntry());
    }

    // The result lines as labels holding exactly the shown text.
    const std::pair<std::string, std::string> lines = resultLines(keys.scheme, defaultColours(keys.scheme));
    const std::string& deger1 = lines.first;
    const std::string& deger2 = lines.second;
    for (const std::string& line : {deger1, deger2}) {
        // The whole search runs again at each poll, so a label that appears or gets its text late
        // is still found.
        EXPECT_TRUE(eventually([&] {
            return firstDescendant(page.get(), [&](AtspiAccessible* n) {
                       return roleOf(n) == ATSPI_ROLE_LABEL && textOf(n) == line;
                   }) != nullptr;
        })) << "no label reads \"" << line << "\"";
    }

    const std::string stripName = joined(defaultColours(keys.scheme), ", ");
    const Node strip = firstDescendant(page.get(), [](AtspiAccessible* n) { return roleOf(n) == ATSPI_ROLE_IMAGE; });
    ASSERT_NE(strip, nullptr) << "no image for the band strip";
    EXPECT_TRUE(eventually([&] { return nameOf(strip.get()) == stripName; }))
        << "the strip is named \"" << nameOf(strip.get()) << "\"";
}

// Adding 4 turns the tab indexes 0, 1 and 2 into Bands4, Bands5 and Bands6. GoogleTest needs these
// suffixes to be unique.
INSTANTIATE_TEST_SUITE_P(Tabs, TabTree, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Bands" + std::to_string(info.param + 4); });

}  // namespace
}  // namespace a11ytest
