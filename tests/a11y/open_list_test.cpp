// A selector's open list as a screen reader finds it: its entries showing,
// each with its own line of the list on screen and a click that picks it;
// one list open at a time; and a screen reader that arrives while a list is
// open finds the selector expanded and the entry in it focused.
#include "tests/a11y/a11y_program.h"

#include <algorithm>

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

using OpenList = ProgramOnDesktop;

TEST_F(OpenList, EntriesShowWithTheirOwnLinesAndAClickPicksOne) {
    ReadTab tab;
    ASSERT_NO_FATAL_FAILURE(startReadableOn("4 Bant", {2, 3}, tab));
    const Node& second = tab.selectors.at(2);
    const Node& multiplier = tab.selectors.at(3);
    const Rect box = extentsOf(second.get());

    ASSERT_TRUE(doAction(second.get(), "press"));
    ASSERT_TRUE(eventually([&] { return hasState(second.get(), ATSPI_STATE_EXPANDED); }));
    const Node list = entryList(second.get());
    ASSERT_NE(list, nullptr);
    const std::vector<Node> entries = children(list.get());
    ASSERT_GT(entries.size(), 2u);
    EXPECT_TRUE(eventually([&] { return hasState(entries.front().get(), ATSPI_STATE_SHOWING); }));
    int lastY = -1;
    for (const Node& entry : entries) {
        SCOPED_TRACE(nameOf(entry.get()));
        EXPECT_TRUE(hasState(entry.get(), ATSPI_STATE_SHOWING));
        const Rect r = extentsOf(entry.get());
        EXPECT_GT(r.width, 0);
        EXPECT_GT(r.height, 0);
        EXPECT_FALSE(r.x == box.x && r.y == box.y && r.height == box.height) << "the selector's own rectangle";
        EXPECT_GT(r.y, lastY) << "one line below the other";
        lastY = r.y;
        const auto actions = actionNames(entry.get());
        EXPECT_NE(std::find(actions.begin(), actions.end(), "click"), actions.end());
    }

    // Another selector's press closes this list first.
    ASSERT_TRUE(doAction(multiplier.get(), "press"));
    ASSERT_TRUE(eventually([&] { return hasState(multiplier.get(), ATSPI_STATE_EXPANDED); }));
    EXPECT_TRUE(eventually([&] { return !hasState(second.get(), ATSPI_STATE_EXPANDED); }))
        << "two lists are open";
    EXPECT_FALSE(hasState(entries.front().get(), ATSPI_STATE_SHOWING)) << "an entry of the closed list";
    std::string popdowns;
    ASSERT_TRUE(tool({"xdotool", "search", "--onlyvisible", "--class", "ComboboxPopdown"}, &popdowns));
    EXPECT_EQ(std::count(popdowns.begin(), popdowns.end(), '\n'), 1) << popdowns;

    // A click on an entry picks it and closes the list.
    const Node multipliers = entryList(multiplier.get());
    ASSERT_NE(multipliers, nullptr);
    const std::vector<Node> choices = children(multipliers.get());
    ASSERT_GT(choices.size(), 3u);
    const std::string wanted = nameOf(choices[3].get());
    ASSERT_TRUE(doAction(choices[3].get(), "click"));
    EXPECT_TRUE(eventually([&] {
        const auto chosen = selectedChildren(multipliers.get());
        return chosen.size() == 1 && nameOf(chosen.front().get()) == wanted;
    })) << "the click did not pick " << wanted;
    EXPECT_TRUE(eventually([&] { return !hasState(multiplier.get(), ATSPI_STATE_EXPANDED); }));
}

TEST_F(OpenList, AScreenReaderArrivingWhileItIsOpenFindsTheEntryFocused) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(type({"Down"}));  // opens the first selector's list
    std::string popdown;
    ASSERT_TRUE(eventually([&] { return tool({"xdotool", "search", "--onlyvisible", "--class", "ComboboxPopdown"}, &popdown); }));
    std::string why;
    ASSERT_TRUE(session_->setStatus(true, true, why)) << why;
    app_ = findApplication(pid(), 10s);
    ASSERT_NE(app_, nullptr);
    const Node page = pageTab("4 Bant");
    ASSERT_NE(page, nullptr);
    const Node first = selector(page.get(), 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(hasState(first.get(), ATSPI_STATE_EXPANDED));
    const Node at = focused();
    ASSERT_NE(at, nullptr) << "nothing has the focus";
    EXPECT_TRUE(isDescendant(at.get(), first.get())) << describe(at.get());
    EXPECT_EQ(nameOf(at.get()), defaultColours(core::BandScheme::Bands4).front());
}

}  // namespace
}  // namespace a11ytest
