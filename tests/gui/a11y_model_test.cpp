// The accessible model of a window, built from its elements as the layer
// places them (Tk paths: rows are frames, a tab's rows lie inside its page),
// and the notifications its changes send.
#include "gui/a11y/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gui::a11y::ElementView;
using gui::a11y::Model;
using gui::a11y::Node;
using gui::a11y::Role;
using Kind = ElementView::Kind;

// Sets only kind, path and text. Every other field keeps the default of ElementView, so a test
// that needs visibleTab, entries, result or menu sets it on the returned value.
ElementView view(Kind kind, std::string path, std::string text = {}) {
    ElementView v;
    v.kind = kind;
    v.path = std::move(path);
    v.text = std::move(text);
    return v;
}

// The text stays empty, because a selector shows its value. The value is given as text, not as a
// position: "Kahve" among {"Siyah", "Kahve"} is what the tests later expect as position 1.
ElementView selector(std::string path, std::vector<std::string> entries, std::string value) {
    ElementView v = view(Kind::Selector, std::move(path));
    v.entries = std::move(entries);
    v.value = std::move(value);
    v.keyed = true;
    return v;
}

// .t: a spacer row, a tab group with two tabs (headers over selectors, the
// second tab visible), then a footer row with an empty label, a button and a
// canvas outside the tabs.
std::vector<ElementView> sampleWindow() {
    // The path of the group is the beginning of the paths of both tabs, and each tab's path is the
    // beginning of the paths of what lies on its page. These prefixes are all that says what
    // belongs where.
    ElementView group = view(Kind::TabGroup, ".t.w2.w3");
    // Counted from 0 among the tabs of the group, so 1 is "5 Bant".
    group.visibleTab = 1;
    // The tests address elements by their position in this list: 0 spacer, 1 group, 2 first tab, 3
    // and 4 its headings, 5 and 6 its selectors, 7 second tab, 8 its heading, 9 its selector, 10
    // empty label, 11 button, 12 canvas. An element put in between shifts the numbers after it in
    // every test, so tests that need more elements append them.
    return {
        view(Kind::Label, ".t.w1.w1"),  // spacer
        group,
        view(Kind::Tab, ".t.w2.w3.w4", "4 Bant"),
        view(Kind::Label, ".t.w2.w3.w4.w5.w6", "1.Bant   "),
        view(Kind::Label, ".t.w2.w3.w4.w5.w7", "Çarpan   "),
        selector(".t.w2.w3.w4.w8.w9", {"Siyah", "Kahve"}, "Kahve"),
        selector(".t.w2.w3.w4.w8.w10", {"Siyah", "Kırmızı"}, "Siyah"),
        view(Kind::Tab, ".t.w2.w3.w11", "5 Bant"),
        view(Kind::Label, ".t.w2.w3.w11.w12.w13", "TCR     "),
        selector(".t.w2.w3.w11.w14.w15", {"Mavi"}, "Mavi"),
        view(Kind::Label, ".t.w16.w17"),  // an empty label beside the button
        view(Kind::Button, ".t.w16.w18", "Çıkış"),
        view(Kind::Canvas, ".t.w16.w19", "Sarı, Mor"),
    };
}

// The result refers into model.nodes, so the model has to outlive it.
const Node& nodeFor(const Model& model, std::size_t element) {
    const int id = model.nodeOfElement(element);
    // EXPECT_NE records the element number but does not stop the test; at() then throws for an id
    // outside the nodes instead of reading beyond them.
    EXPECT_NE(id, gui::a11y::kNoNode) << "element " << element;
    return model.nodes.at(static_cast<std::size_t>(id));
}

TEST(A11yModel, TreeFollowsTheElementKindsAndWhereTheyLie) {
    const Model model = gui::a11y::buildModel("direnc", "Direnç Renk Seçimi", sampleWindow());
    EXPECT_EQ(model.nodes[Model::kApplication].role, Role::Application);
    EXPECT_EQ(model.nodes[Model::kApplication].name, "direnc");
    EXPECT_EQ(model.nodes[Model::kFrame].role, Role::Frame);
    EXPECT_EQ(model.nodes[Model::kFrame].name, "Direnç Renk Seçimi");

    EXPECT_EQ(model.nodeOfElement(0), gui::a11y::kNoNode) << "spacers are left out";
    // The empty label in the footer shares its row with a button and still gets no node: the
    // missing text decides, not the row.
    EXPECT_EQ(model.nodeOfElement(10), gui::a11y::kNoNode);

    const Node& group = nodeFor(model, 1);
    EXPECT_EQ(group.role, Role::PageTabList);
    EXPECT_EQ(group.parent, Model::kFrame);
    ASSERT_EQ(group.children.size(), 2u);
    // A position among the children, not a node number; it comes from the visibleTab of the group.
    EXPECT_EQ(group.selected, 1);
    const Node& tab4 = nodeFor(model, 2);
    const Node& tab5 = nodeFor(model, 7);
    EXPECT_EQ(tab4.role, Role::PageTab);
    EXPECT_EQ(tab4.name, "4 Bant");
    // States are bits in one number, so each is tested with a mask and other bits do not disturb
    // the check.
    EXPECT_EQ(tab4.states & gui::a11y::Selected, 0u);
    EXPECT_NE(tab5.states & gui::a11y::Selected, 0u);

    // A tab's elements are its children; the footer's belong to the frame.
    EXPECT_EQ(nodeFor(model, 3).parent, model.nodeOfElement(2));
    // The row .t.w2.w3.w11.w14 lies between the tab and this selector on screen, but the selector
    // hangs directly from the tab: rows are not part of the tree.
    EXPECT_EQ(nodeFor(model, 9).parent, model.nodeOfElement(7));
    EXPECT_EQ(nodeFor(model, 11).parent, Model::kFrame);
    EXPECT_EQ(nodeFor(model, 11).role, Role::PushButton);
    EXPECT_EQ(nodeFor(model, 11).action, "click");
    EXPECT_EQ(nodeFor(model, 12).role, Role::Image);
    // The text handed over with the canvas becomes its name.
    EXPECT_EQ(nodeFor(model, 12).name, "Sarı, Mor");
}

// Reading on from a selector leads to its own tab's result lines, and from
// each line back to the selectors of that tab; never to another tab's.
TEST(A11yModel, SelectorsFlowToTheResultLinesOfTheirTab) {
    // A copy that is only appended to, so elements 0 to 12 keep their numbers and the new ones
    // start at 13.
    std::vector<ElementView> elements = sampleWindow();
    const auto resultLine = [](std::string path) {
        ElementView v = view(Kind::Label, std::move(path), "1.2K");
        v.keyed = true;
        v.result = true;
        return v;
    };
    elements.push_back(resultLine(".t.w2.w3.w4.w20.w21"));   // 13: 4 Bant, first line
    elements.push_back(resultLine(".t.w2.w3.w4.w22.w23"));   // 14: 4 Bant, second line
    elements.push_back(resultLine(".t.w2.w3.w11.w24.w25"));  // 15: 5 Bant
    elements.push_back(view(Kind::Label, ".t.w2.w3.w11.w26.w27", "not a result"));  // 16
    const Model model = gui::a11y::buildModel("direnc", "t", elements);
    // flowsTo and flowsFrom hold node numbers, while the cases are written in element numbers. The
    // order is kept, so the comparison also checks that the first result line comes before the
    // second.
    const auto nodes = [&](std::vector<std::size_t> ofElements) {
        std::vector<int> ids;
        for (const std::size_t e : ofElements) ids.push_back(model.nodeOfElement(e));
        return ids;
    };
    struct Case {
        std::size_t element;
        std::vector<std::size_t> to;
        std::vector<std::size_t> from;
    };
    // Both selectors of the first tab (5 and 6) lead to 13 and 14, and each of those leads back to
    // 5 and 6. The second tab has one of each, 9 and 15. The plain label 16, the heading 3 and the
    // button 11 stay without any relation.
    for (const Case& c : {Case{5, {13, 14}, {}}, Case{6, {13, 14}, {}}, Case{9, {15}, {}}, Case{13, {}, {5, 6}},
                          Case{14, {}, {5, 6}}, Case{15, {}, {9}}, Case{16, {}, {}}, Case{3, {}, {}}, Case{11, {}, {}}}) {
        SCOPED_TRACE("element " + std::to_string(c.element));
        EXPECT_EQ(nodeFor(model, c.element).flowsTo, nodes(c.to));
        EXPECT_EQ(nodeFor(model, c.element).flowsFrom, nodes(c.from));
    }
}

TEST(A11yModel, SelectorIsAComboBoxNamedAndLabelledByTheHeadingAboveIt) {
    const Model model = gui::a11y::buildModel("direnc", "t", sampleWindow());
    struct Pair {
        std::size_t selector;
        std::size_t heading;
        const char* name;
    };
    // Headings and selectors pair up by their place in the row: 5 and 6 are the first and second
    // selector, 3 and 4 the first and second label of the row above. The blanks that pad a heading
    // are dropped from the name, so "1.Bant   " names its selector "1.Bant".
    for (const Pair& pair : {Pair{5, 3, "1.Bant"}, Pair{6, 4, "Çarpan"}, Pair{9, 8, "TCR"}}) {
        const Node& combo = nodeFor(model, pair.selector);
        const int headingId = model.nodeOfElement(pair.heading);
        EXPECT_EQ(combo.role, Role::ComboBox);
        EXPECT_EQ(combo.name, pair.name);
        EXPECT_EQ(combo.labelledBy, headingId);
        // The relation has to hold in both directions, as each end is stored in its own node.
        EXPECT_EQ(model.nodes.at(static_cast<std::size_t>(headingId)).labelFor, model.nodeOfElement(pair.selector));
        EXPECT_EQ(model.nodes.at(static_cast<std::size_t>(headingId)).text.back(), ' ') << "the text stays as shown";
        EXPECT_EQ(combo.action, "press");
        // Empty until setDescription() gives it something.
        EXPECT_EQ(combo.description, "");
        EXPECT_NE(combo.states & gui::a11y::Expandable, 0u);
    }
    // Its one child lists every entry in order, the chosen one selected.
    const Node& combo = nodeFor(model, 5);
    // ASSERT ends the test here if the list is missing, before children[0] would be read from an
    // empty vector.
    ASSERT_EQ(combo.children.size(), 1u);
    const Node& list = model.nodes.at(static_cast<std::size_t>(combo.children[0]));
    EXPECT_EQ(list.role, Role::List);
    ASSERT_EQ(list.children.size(), 2u);
    EXPECT_EQ(model.nodes.at(static_cast<std::size_t>(list.children[0])).name, "Siyah");
    EXPECT_EQ(model.nodes.at(static_cast<std::size_t>(list.children[1])).name, "Kahve");
    // The chosen entry is recorded twice, as a position in the list and as the Selected bit of the
    // entry, and the two must agree.
    EXPECT_EQ(list.selected, 1);
    EXPECT_NE(model.nodes.at(static_cast<std::size_t>(list.children[1])).states & gui::a11y::Selected, 0u);
}

// Turns each notification into one line of text, so a single comparison of vectors checks what was
// told, to which node and in which order.
struct Recorder final : gui::a11y::ModelListener {
    std::vector<std::string> seen;
    void nameChanged(int node) override { seen.push_back("name " + std::to_string(node)); }
    void descriptionChanged(int node) override { seen.push_back("description " + std::to_string(node)); }
    // The listener gets the text from before the change; the new one is already to be had from the
    // model.
    void textChanged(int node, const std::string& before) override {
        seen.push_back("text " + std::to_string(node) + " was " + before);
    }
    void stateChanged(int node, gui::a11y::State state, bool on) override {
        // The state is written as its number. Tests build their expected lines with to_string of
        // the same constant, so they do not depend on its value.
        seen.push_back("state " + std::to_string(node) + " " + std::to_string(state) + (on ? " on" : " off"));
    }
    void selectionChanged(int node) override { seen.push_back("selection " + std::to_string(node)); }
    void focused(int node) override { seen.push_back("focus " + std::to_string(node)); }
    void childrenChanged(int parent, int child, int index, bool added) override {
        seen.push_back((added ? "added " : "removed ") + std::to_string(child) + " at " + std::to_string(index) +
                       " of " + std::to_string(parent));
    }
};

TEST(A11yModel, ChangesAreToldOnceAndOnlyWhenSomethingChanged) {
    Model model = gui::a11y::buildModel("direnc", "t", sampleWindow());
    Recorder recorder;
    // Attached after the model is built, so the record starts empty and holds only what the calls
    // below cause.
    model.listener = &recorder;
    const int label = model.nodeOfElement(3);
    const int combo = model.nodeOfElement(5);
    const int list = model.nodes[static_cast<std::size_t>(combo)].children[0];
    const std::vector<int> items = model.nodes[static_cast<std::size_t>(list)].children;

    // All three calls repeat what the model already holds: the padded text, the empty description
    // and entry 1, "Kahve".
    model.setText(label, "1.Bant   ");  // as shown already
    model.setDescription(combo, "");
    model.select(list, 1);
    EXPECT_TRUE(recorder.seen.empty());

    model.setText(label, "Yeni");
    model.setDescription(combo, "Direnç değeri 10.000R");
    model.select(list, 0);
    model.focus(combo);
    model.focus(items[0]);
    const std::string s = std::to_string(gui::a11y::Selected);
    const std::string f = std::to_string(gui::a11y::Focused);
    // The order within a change matters. Choosing entry 0 first takes Selected from entry 1, then
    // gives it to entry 0, and only then tells the list's selection. Moving the focus likewise
    // clears the old node before it marks the new one, and the focus line comes last.
    const std::vector<std::string> expected{
        "text " + std::to_string(label) + " was 1.Bant   ",
        "description " + std::to_string(combo),
        "state " + std::to_string(items[1]) + " " + s + " off",
        "state " + std::to_string(items[0]) + " " + s + " on",
        "selection " + std::to_string(list),
        "state " + std::to_string(combo) + " " + f + " on",
        "focus " + std::to_string(combo),
        "state " + std::to_string(combo) + " " + f + " off",
        "state " + std::to_string(items[0]) + " " + f + " on",
        "focus " + std::to_string(items[0]),
    };
    EXPECT_EQ(recorder.seen, expected);
    // The name changed along with the text, yet the expected lines hold no "name" line: the text
    // notification alone covers both.
    EXPECT_EQ(model.nodes[static_cast<std::size_t>(label)].name, "Yeni") << "a label is named by its text";
}

// Reads both bits together and reports a node that has only one of them; such a node counts as not
// showing.
bool showing(const Model& model, int node) {
    const unsigned both = gui::a11y::Showing | gui::a11y::Visible;
    const unsigned states = model.nodes.at(static_cast<std::size_t>(node)).states & both;
    EXPECT_TRUE(states == 0 || states == both) << "node " << node << ": showing and visible go together";
    return states == both;
}

// Only the chosen tab's page is on screen: what the others hold is neither
// showing nor visible, and a change of tab hides the old page before it
// shows the new one and only then tells the new selection. A selector's list
// shows only while it is open.
TEST(A11yModel, OnlyTheChosenPageShowsAndATabChangeIsToldAfterThePagesChanged) {
    // The sample opens on its second tab, so the page of "5 Bant" is the one on screen at first.
    Model model = gui::a11y::buildModel("direnc", "t", sampleWindow());
    const int group = model.nodeOfElement(1);
    const int fourBands = model.nodeOfElement(2);
    const int fiveBands = model.nodeOfElement(7);
    const std::vector<int> onFour{model.nodeOfElement(3), model.nodeOfElement(4), model.nodeOfElement(5),
                                  model.nodeOfElement(6)};
    const std::vector<int> onFive{model.nodeOfElement(8), model.nodeOfElement(9)};
    const int combo = model.nodeOfElement(5);
    const int list = model.nodes[static_cast<std::size_t>(combo)].children[0];

    EXPECT_TRUE(showing(model, fourBands)) << "a tab's heading shows whichever tab is chosen";
    EXPECT_TRUE(showing(model, fiveBands));
    for (const int n : onFour) EXPECT_FALSE(showing(model, n)) << n;
    for (const int n : onFive) EXPECT_TRUE(showing(model, n)) << n;
    EXPECT_FALSE(showing(model, list));
    EXPECT_TRUE(showing(model, model.nodeOfElement(11))) << "outside the tabs";

    Recorder recorder;
    model.listener = &recorder;
    // select() takes the position of the tab in its group, here 0 for "4 Bant", not the number of
    // its node.
    model.select(group, 0);
    for (const int n : onFour) EXPECT_TRUE(showing(model, n)) << n;
    for (const int n : onFive) EXPECT_FALSE(showing(model, n)) << n;
    EXPECT_FALSE(showing(model, list)) << "a closed list stays hidden on a page that shows";
    ASSERT_FALSE(recorder.seen.empty());
    EXPECT_EQ(recorder.seen.back(), "selection " + std::to_string(group));
    // Every "showing off" and "visible off" of the old page comes before the
    // first "on" of the new one.
    const std::string sh = " " + std::to_string(gui::a11y::Showing) + " ";
    const std::string vi = " " + std::to_string(gui::a11y::Visible) + " ";
    // lastOff moves forward with each "off", while firstOn keeps the smallest index of an "on". It
    // starts at the size of the record, one past the last valid index, to stand for none found.
    std::size_t lastOff = 0;
    std::size_t firstOn = recorder.seen.size();
    for (std::size_t i = 0; i < recorder.seen.size(); ++i) {
        const std::string& e = recorder.seen[i];
        // Lines that name neither state, such as the closing selection line, take no part in this
        // order.
        if (e.find(sh) == std::string::npos && e.find(vi) == std::string::npos) continue;
        if (e.ends_with(" off")) lastOff = i;
        if (e.ends_with(" on")) firstOn = std::min(firstOn, i);
    }
    EXPECT_LT(lastOff, firstOn) << "the old page is hidden before the new one shows";
    // If no page had been shown, firstOn would still be the size and the comparison above would
    // hold without proving anything.
    EXPECT_LT(firstOn, recorder.seen.size());

    // The selector lies on the page chosen above, so opening its list brings the list and its
    // entries on screen.
    model.showList(combo, true);
    EXPECT_TRUE(showing(model, list));
    for (const int item : model.nodes[static_cast<std::size_t>(list)].children) EXPECT_TRUE(showing(model, item));
    model.showList(combo, false);
    EXPECT_FALSE(showing(model, list));
}

// Leaving the window and coming back: the focused selector is told again, as
// GTK tells its focused widget when its window is activated again, so a
// screen reader that heard the window says where the focus is in it.
TEST(A11yModel, FocusIsToldAgainWhenTheWindowComesBack) {
    Model model = gui::a11y::buildModel("direnc", "t", sampleWindow());
    const int combo = model.nodeOfElement(5);
    // Done before the recorder is attached, so this first focus leaves no line in the record.
    model.focus(combo);
    Recorder recorder;
    model.listener = &recorder;
    const std::string f = std::to_string(gui::a11y::Focused);
    const std::string c = std::to_string(combo);

    // Takes the Focused state away and sends no focus line. Without it the next focus() would be a
    // repeat and tell nothing, just as the last call does.
    model.blur();
    model.focus(combo);
    model.focus(combo);  // still there: nothing to tell
    // The first line comes from blur(), the other two from the first focus() after it.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"state " + c + " " + f + " off", "state " + c + " " + f + " on",
                                                       "focus " + c}));
    EXPECT_EQ(model.focusedNode(), combo);
}

// A label's context menu is made with the model but is a child of the frame
// only while open; the other elements keep the numbers they had without it.
TEST(A11yModel, ALabelsMenuJoinsTheFrameOnlyWhileOpen) {
    std::vector<ElementView> elements = sampleWindow();
    // Built from the same elements without a menu, as the measure for the node numbers below.
    const Model plain = gui::a11y::buildModel("direnc", "t", elements);
    elements[8].menu = {"Kopyala"};
    Model model = gui::a11y::buildModel("direnc", "t", elements);
    // One entry adds two nodes, the menu and its item.
    ASSERT_EQ(model.nodes.size(), plain.nodes.size() + 2);
    // Spacers are compared too: they have no node in either model.
    for (std::size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(model.nodeOfElement(i), plain.nodeOfElement(i)) << i;
    const int label = model.nodeOfElement(8);
    const int menu = model.nodes[static_cast<std::size_t>(label)].menu;
    ASSERT_NE(menu, gui::a11y::kNoNode);
    EXPECT_EQ(plain.nodes[static_cast<std::size_t>(plain.nodeOfElement(3))].menu, gui::a11y::kNoNode);
    const Node& m = model.nodes[static_cast<std::size_t>(menu)];
    EXPECT_EQ(m.role, Role::Menu);
    // The menu names the frame as its parent even while closed; what is missing until it opens is
    // its entry in the frame's children.
    EXPECT_EQ(m.parent, Model::kFrame);
    ASSERT_EQ(m.children.size(), 1u);
    const int item = m.children[0];
    EXPECT_EQ(model.nodes[static_cast<std::size_t>(item)].role, Role::MenuItem);
    EXPECT_EQ(model.nodes[static_cast<std::size_t>(item)].name, "Kopyala");
    EXPECT_EQ(model.nodes[static_cast<std::size_t>(item)].action, "click");
    // A copy, since the list itself changes when the menu opens. Its size is the index the menu
    // must get, and its content is what must be back after closing.
    const std::vector<int> frameChildren = model.nodes[Model::kFrame].children;
    EXPECT_FALSE(model.menuOpen(menu));
    EXPECT_FALSE(showing(model, menu));
    EXPECT_FALSE(showing(model, item));

    Recorder recorder;
    model.listener = &recorder;
    model.showMenu(menu, true);
    model.showMenu(menu, true);  // open already: nothing to tell
    EXPECT_TRUE(model.menuOpen(menu));
    EXPECT_EQ(model.nodes[Model::kFrame].children.back(), menu);
    EXPECT_EQ(model.indexInParent(menu), static_cast<int>(frameChildren.size()));
    EXPECT_TRUE(showing(model, menu));
    EXPECT_TRUE(showing(model, item));
    ASSERT_FALSE(recorder.seen.empty());
    // The 1 at the end is the number of the frame's node.
    const std::string added = "added " + std::to_string(menu) + " at " + std::to_string(frameChildren.size()) + " of 1";
    // The lines for the states of the menu and its item come before this one, so a listener that
    // looks at the menu when it is told finds it showing.
    EXPECT_EQ(recorder.seen.back(), added) << "the menu is told once it is whole";
    EXPECT_EQ(std::count(recorder.seen.begin(), recorder.seen.end(), added), 1);

    // Emptied so that the last line below can only come from closing.
    recorder.seen.clear();
    model.showMenu(menu, false);
    model.showMenu(menu, false);
    EXPECT_FALSE(model.menuOpen(menu));
    EXPECT_EQ(model.nodes[Model::kFrame].children, frameChildren);
    EXPECT_FALSE(showing(model, item));
    ASSERT_FALSE(recorder.seen.empty());
    // The index told is the one the menu had before it was taken out, the same as when it was
    // added.
    EXPECT_EQ(recorder.seen.back(),
              "removed " + std::to_string(menu) + " at " + std::to_string(frameChildren.size()) + " of 1");
}

}  // namespace
