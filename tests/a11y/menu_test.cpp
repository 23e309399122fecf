// The result lines' "Kopyala" menu as a screen reader finds it: a popup menu
// of the frame holding its menu item, focused, only while the menu is open;
// closed, it leaves the tree and the focus is back where it was. Its action
// copies the lines as a click on it does.
#include "tests/a11y/a11y_program.h"

#include "window/window_layout.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

const std::string kCopy(window::kCopyCaption);

// The popup menu among the frame's children, if it is there.
Node openMenu(AtspiAccessible* frame) {
    for (Node& child : children(frame))
        if (roleOf(child.get()) == ATSPI_ROLE_POPUP_MENU) return std::move(child);
    return nullptr;
}

struct MenuOpening {
    std::string name;
    bool rightClick;                // on the first result line; keys otherwise
    std::vector<std::string> keys;  // after a Tab that puts the focus on a selector
    friend std::ostream& operator<<(std::ostream& out, const MenuOpening& c) { return out << c.name; }
};

class MenuInTheTree : public ProgramOnDesktop, public ::testing::WithParamInterface<MenuOpening> {
protected:
    // The program read, the focus on a selector, and the menu opened as the case says.
    void openIt(Node& focusBefore) {
        ASSERT_NO_FATAL_FAILURE(startReadable());
        ASSERT_NO_FATAL_FAILURE(type({"Tab"}));
        ASSERT_TRUE(eventually([&] { return focused() != nullptr; })) << "no focus in the window";
        focusBefore = focused();
        ASSERT_EQ(openMenu(frame().get()), nullptr) << "a menu is in the tree before it opened";
        if (GetParam().rightClick) {
            const auto lines = resultLines(core::BandScheme::Bands4, defaultColours(core::BandScheme::Bands4));
            const Node line = firstDescendant(app_.get(), [&](AtspiAccessible* n) {
                return roleOf(n) == ATSPI_ROLE_LABEL && hasState(n, ATSPI_STATE_SHOWING) && textOf(n) == lines.first;
            });
            ASSERT_NE(line, nullptr) << "no result line showing";
            const Rect r = extentsOf(line.get());
            ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(r.x + 5), std::to_string(r.y + r.height / 2),
                              "click", "3"}));
        } else {
            ASSERT_NO_FATAL_FAILURE(type(GetParam().keys));
        }
    }
};

TEST_P(MenuInTheTree, HoldsItsFocusedItemWhileOpenAndLeavesOnEscape) {
    Node before;
    ASSERT_NO_FATAL_FAILURE(openIt(before));
    Node menu;
    ASSERT_TRUE(eventually([&] { return (menu = openMenu(frame().get())) != nullptr; }))
        << "no popup menu in the tree while open:\n" << describe(frame().get());
    EXPECT_TRUE(hasState(menu.get(), ATSPI_STATE_SHOWING));
    const std::vector<Node> items = children(menu.get());
    ASSERT_EQ(items.size(), 1u) << describe(menu.get());
    EXPECT_EQ(roleOf(items[0].get()), ATSPI_ROLE_MENU_ITEM);
    EXPECT_EQ(nameOf(items[0].get()), kCopy);
    EXPECT_EQ(actionNames(items[0].get()), std::vector<std::string>{"click"});
    const Rect r = extentsOf(items[0].get());
    EXPECT_GT(r.width, 0);
    EXPECT_GT(r.height, 0);
    EXPECT_TRUE(eventually([&] { return same(focused().get(), items[0].get()); }))
        << "the menu item does not have the focus; focused: " << describe(focused().get());

    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
    EXPECT_TRUE(eventually([&] { return openMenu(frame().get()) == nullptr; }))
        << "the menu stayed in the tree:\n" << describe(frame().get());
    EXPECT_FALSE(hasState(items[0].get(), ATSPI_STATE_SHOWING));
    EXPECT_TRUE(eventually([&] { return same(focused().get(), before.get()); }))
        << "the focus did not go back; focused: " << describe(focused().get());
}

TEST_P(MenuInTheTree, ItsItemsClickCopiesBothLinesAndClosesIt) {
    Node before;
    ASSERT_NO_FATAL_FAILURE(openIt(before));
    Node menu;
    ASSERT_TRUE(eventually([&] { return (menu = openMenu(frame().get())) != nullptr; })) << "no popup menu";
    const std::vector<Node> items = children(menu.get());
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(doAction(items[0].get(), "click"));
    const auto lines = resultLines(core::BandScheme::Bands4, defaultColours(core::BandScheme::Bands4));
    const std::string expected = lines.first + "\n" + lines.second;
    std::string pasted;
    EXPECT_TRUE(eventually([&] { return tool({"xclip", "-o", "-selection", "clipboard"}, &pasted) && pasted == expected; }))
        << "pasted: " << pasted;
    EXPECT_TRUE(eventually([&] { return openMenu(frame().get()) == nullptr; })) << "the menu stayed in the tree";
    std::string menuWindow;
    EXPECT_FALSE(tool({"xdotool", "search", "--onlyvisible", "--class", "Menu"}, &menuWindow))
        << "the menu is still on screen";
    EXPECT_TRUE(stillRunning());
}

INSTANTIATE_TEST_SUITE_P(Openings, MenuInTheTree,
                         ::testing::Values(MenuOpening{"ShiftF10", false, {"shift+F10"}},
                                           MenuOpening{"MenuKey", false, {"Menu"}},
                                           MenuOpening{"RightClick", true, {}}),
                         [](const auto& info) { return info.param.name; });

// What a screen reader is told: the menu joins the frame, and its item
// gains the focus; on closing the menu leaves it.
TEST_F(ProgramOnDesktop, OpeningAndClosingTheMenuIsSignalled) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    EventLog log(pid(), {"object:children-changed", "object:state-changed:focused"});
    ASSERT_NO_FATAL_FAILURE(type({"shift+F10"}));
    const auto added = log.waitFor([](const EventLog::Event& e) {
        return e.type == "object:children-changed:add" && e.role == ATSPI_ROLE_FRAME;
    });
    ASSERT_TRUE(added) << log.dump();
    const auto focus = log.waitFor([&](const EventLog::Event& e) {
        return e.type == "object:state-changed:focused" && e.detail1 == 1 && e.role == ATSPI_ROLE_MENU_ITEM &&
               e.name == kCopy;
    }, *added);
    EXPECT_TRUE(focus) << log.dump();
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
    EXPECT_TRUE(log.waitFor([](const EventLog::Event& e) {
        return e.type == "object:children-changed:remove" && e.role == ATSPI_ROLE_FRAME;
    }, *added)) << log.dump();
}

}  // namespace
}  // namespace a11ytest
