// The tabs as a screen reader finds them: only the chosen tab's page is on
// screen, so what the others hold is neither showing nor has a rectangle (a
// screen reader takes two objects of one role and name at one rectangle for
// the same one, and a move between them goes unsaid); a page tab's rectangle
// is its heading; a hit test finds what is on screen; a selector on a page
// not shown opens nothing; and a change of tab is told before the focus
// moves into it.
#include "tests/a11y/a11y_program.h"

#include "window/window_layout.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

using ProgramTabs = ProgramOnDesktop;

bool onScreen(AtspiAccessible* node) {
    return hasState(node, ATSPI_STATE_SHOWING) && hasState(node, ATSPI_STATE_VISIBLE);
}

std::string rectText(const Rect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
           std::to_string(r.y);
}

TEST_F(ProgramTabs, OnlyTheChosenPageShowsAndHidesAgainWhenAnotherIsChosen) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node tabs = pageTabList();
    const Node four = pageTab("4 Bant");
    const Node five = pageTab("5 Bant");
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(four, nullptr);
    ASSERT_NE(five, nullptr);
    const Node fourFirst = selector(four.get(), 1);
    const Node fiveFirst = selector(five.get(), 1);
    ASSERT_NE(fourFirst, nullptr);
    ASSERT_NE(fiveFirst, nullptr);

    EXPECT_TRUE(onScreen(fourFirst.get()));
    EXPECT_FALSE(onScreen(fiveFirst.get())) << "a selector of a page never shown";
    const Rect shown = extentsOf(fourFirst.get());
    EXPECT_GT(shown.width, 0);
    EXPECT_GT(shown.height, 0);
    const Rect hidden = extentsOf(fiveFirst.get());
    EXPECT_EQ(hidden.width * hidden.height, 0) << "a hidden selector has the rectangle " << rectText(hidden);

    ASSERT_TRUE(selectChild(tabs.get(), 1));
    EXPECT_TRUE(eventually([&] { return onScreen(fiveFirst.get()); }));
    EXPECT_TRUE(eventually([&] { return !onScreen(fourFirst.get()); }));
    EXPECT_TRUE(eventually([&] { return extentsOf(fiveFirst.get()).width > 0; }));
    const Rect left = extentsOf(fourFirst.get());
    EXPECT_EQ(left.width * left.height, 0) << "the page left keeps the rectangle " << rectText(left);
    // Both tab headings stay on screen.
    EXPECT_TRUE(onScreen(four.get()));
    EXPECT_TRUE(onScreen(five.get()));
}

TEST_F(ProgramTabs, APageTabsRectangleIsItsHeading) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node tabs = pageTabList();
    ASSERT_NE(tabs, nullptr);
    const std::vector<Node> pages = children(tabs.get());
    ASSERT_EQ(pages.size(), 3u);
    const Node first = selector(pages[0].get(), 1);
    ASSERT_NE(first, nullptr);
    const Rect body = extentsOf(first.get());
    int right = -1;
    for (const Node& page : pages) {
        SCOPED_TRACE(nameOf(page.get()));
        const Rect heading = extentsOf(page.get());
        EXPECT_GT(heading.width, 0);
        EXPECT_GT(heading.height, 0);
        EXPECT_LT(heading.height, 60) << rectText(heading);
        EXPECT_LE(heading.y + heading.height, body.y) << "the heading " << rectText(heading)
                                                      << " reaches into the page, down to " << rectText(body);
        EXPECT_GT(heading.x, right) << "headings side by side, left to right";
        right = heading.x + heading.width - 1;
    }
}

// From the frame down, child by child, as a screen reader's hit test goes.
Node deepestAt(AtspiAccessible* from, int x, int y) {
    Node at(static_cast<AtspiAccessible*>(g_object_ref(from)));
    for (int depth = 0; depth < 20; ++depth) {
        Node child = childAtPoint(at.get(), x, y);
        if (child == nullptr) break;
        at = std::move(child);
    }
    return at;
}

TEST_F(ProgramTabs, AHitTestFindsWhatIsOnScreen) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node window = frame();
    const Node tabs = pageTabList();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(tabs, nullptr);
    for (const int tab : {0, 1}) {
        const std::string title(window::kTabKeys.at(static_cast<std::size_t>(tab)).title);
        SCOPED_TRACE(title);
        ASSERT_TRUE(selectChild(tabs.get(), tab));
        const Node page = pageTab(title);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(eventually([&] { return hasState(page.get(), ATSPI_STATE_SELECTED); }));
        const Node second = selector(page.get(), 2);
        ASSERT_NE(second, nullptr);
        Rect r;
        ASSERT_TRUE(eventually([&] {
            r = extentsOf(second.get());
            return r.width > 0;
        }));
        const Node hit = deepestAt(window.get(), r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(same(hit.get(), second.get())) << "the hit test found " << describe(hit.get()) << " at "
                                                   << rectText(extentsOf(hit.get()));
        // And on the heading, the page tab.
        const Rect heading = extentsOf(page.get());
        const Node onHeading = deepestAt(window.get(), heading.x + heading.width / 2, heading.y + heading.height / 2);
        EXPECT_TRUE(onHeading != nullptr && same(onHeading.get(), page.get())) << describe(onHeading.get());
    }
}

TEST_F(ProgramTabs, PressOnASelectorOfAPageNotShownOpensNothing) {
    ReadTab tab;
    ASSERT_NO_FATAL_FAILURE(startReadableOn("5 Bant", {2}, tab));
    const Node& box = tab.selectors.at(2);
    doAction(box.get(), "press");  // the bridge answers before it acts: its answer says nothing
    pumpEvents(700ms);
    EXPECT_FALSE(hasState(box.get(), ATSPI_STATE_EXPANDED));
    std::string popdown;
    EXPECT_FALSE(tool({"xdotool", "search", "--onlyvisible", "--class", "ComboboxPopdown"}, &popdown))
        << "a list window is on screen: " << popdown;
    // The window still takes keys: no list holds the grab.
    const Node four = pageTab("4 Bant");
    ASSERT_NE(four, nullptr);
    const Node second = selector(four.get(), 2);
    ASSERT_NE(second, nullptr);
    ASSERT_NO_FATAL_FAILURE(type({"Tab"}));
    EXPECT_TRUE(eventually([&] { return hasState(second.get(), ATSPI_STATE_FOCUSED); }))
        << "the focus is on " << describe(focused().get());
}

TEST_F(ProgramTabs, ATabChangeIsToldBeforeTheFocusMovesIntoIt) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    const Node tabs = pageTabList();
    const Node five = pageTab("5 Bant");
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(five, nullptr);
    EventLog log(pid(), {"object:state-changed:focused", "object:selection-changed"});
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+Tab"}));
    const auto focusIn = log.waitFor([&](const EventLog::Event& e) {
        return e.type == "object:state-changed:focused" && e.detail1 == 1 && isDescendant(e.source.get(), five.get());
    });
    ASSERT_TRUE(focusIn) << log.dump();
    const auto selection = log.waitFor(
        [&](const EventLog::Event& e) { return e.type == "object:selection-changed" && same(e.source.get(), tabs.get()); },
        0, 0ms);
    ASSERT_TRUE(selection) << log.dump();
    EXPECT_LT(*selection, *focusIn) << log.dump();
}

}  // namespace
}  // namespace a11ytest
