// The MSAA face of a window's accessible model, called in-process as
// Windows' clients call it: the tree of each tab, roles, names, values,
// descriptions, states and rectangles, hit tests, default actions handed to
// Tk's thread, a window that goes away, and the WinEvents a change calls for.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/a11y/model.h"
#include "gui/platform/win32/accessible_snapshot.h"
#include "gui/platform/win32/msaa_element.h"
#include "gui/platform/win32/utf16.h"
#include "gui/platform/win32/win_events.h"

namespace {

using gui::a11y::ElementView;
using gui::a11y::Model;
using gui::a11y::Role;
using gui::platform::win32::AccessibleTree;
using gui::platform::win32::Action;
using gui::platform::win32::WinEvent;
using Kind = ElementView::Kind;

// Only the kind, path and text are set here; the other fields keep ElementView's defaults, and
// callers add what a kind needs besides, such as the entries of a selector or the menu of a result
// line.
ElementView view(Kind kind, std::string path, std::string text = {}) {
    ElementView v;
    v.kind = kind;
    v.path = std::move(path);
    v.text = std::move(text);
    return v;
}

// The value is matched to the entries by its text, so it has to be spelled exactly as one of them
// for a list entry to read as selected.
ElementView selector(std::string path, std::vector<std::string> entries, std::string value) {
    ElementView v = view(Kind::Selector, std::move(path));
    v.entries = std::move(entries);
    v.value = std::move(value);
    v.keyed = true;
    return v;
}

// A window laid out as the layer lays one out: a tab group of three tabs,
// each with headings over selectors, a result line with its context menu and
// a strip; a footer with a button outside the tabs.
struct TabSample {
    const char* title;
    std::vector<const char*> headings;
};
// The order here is the order of the tabs in the model, so one index serves both. The spaces after
// the headings are padding that accessible names must lose. "Çarpan" heads a column in the first
// tab only, which lets the tests find that selector by name alone.
const std::vector<TabSample> kTabs{
    {"4 Bant", {"1.Bant   ", "Çarpan   "}},
    {"5 Bant", {"1.Bant   ", "2.Bant   ", "Tolerans   "}},
    {"6 Bant", {"1.Bant   ", "TCR   "}},
};
// Tests use these positions: 1 is "Kahve", the colour each selector starts with, and 2 is
// "Kırmızı", the one picked later.
const std::vector<std::string> kColours{"Siyah", "Kahve", "Kırmızı"};

// The order of the views fixes the element numbers that nodeOfElement takes. 0 is the tab group, 1
// the first tab, 2 and 3 its headings, 4 and 5 its selectors, 6 its result line and 7 its strip.
// Tests ask for 5 and 6, so a view put in before those shifts what they act on.
std::vector<ElementView> sampleWindow() {
    std::vector<ElementView> views{view(Kind::TabGroup, ".t.w1.w2")};
    // One counter numbers each widget path, so no two are alike. The first tab takes w10 for its
    // page, w11 and w12 for its rows, w13 to w16 for headings and selectors, w17 for the line's
    // row, w18 and w19 for line and strip; the second page is then w20.
    int n = 10;
    for (const TabSample& tab : kTabs) {
        const std::string page = ".t.w1.w2.w" + std::to_string(n++);
        views.push_back(view(Kind::Tab, page, tab.title));
        const std::string headingRow = page + ".w" + std::to_string(n++);
        const std::string selectorRow = page + ".w" + std::to_string(n++);
        // Headings and selectors sit in separate rows, so a selector and its heading are related
        // by their position in the row and not by a common parent. That pairing is what the tests
        // of the names check.
        for (const char* heading : tab.headings) views.push_back(view(Kind::Label, headingRow + ".w" + std::to_string(n++), heading));
        for (std::size_t i = 0; i < tab.headings.size(); ++i)
            views.push_back(selector(selectorRow + ".w" + std::to_string(n++), kColours, "Kahve"));
        const std::string lineRow = page + ".w" + std::to_string(n++);
        ElementView line = view(Kind::Label, lineRow + ".w" + std::to_string(n++), std::string("Satır ") + tab.title);
        line.menu = {"Kopyala"};
        views.push_back(line);
        views.push_back(view(Kind::Canvas, lineRow + ".w" + std::to_string(n++), "Kahve, Kahve"));
    }
    // This path lies outside .t.w1.w2, which makes the button a child of the window beside the tab
    // list and not part of a page.
    views.push_back(view(Kind::Button, ".t.w3.w4", "Çıkış"));
    return views;
}

// Every node its own square along the diagonal, inside the frame's.
gui::a11y::Extents extentsOf(int node) {
    // The frame's square has to hold the others, as a hit test starts from it. Node 5, for
    // example, covers 100 to 115 both ways, and the 4 units up to node 6 at 120 belong to the
    // frame alone.
    if (node == Model::kFrame) return {0, 0, 2000, 2000};
    return {node * 20, node * 20, 16, 16};
}

std::wstring wide(const std::string& utf8) { return gui::platform::win32::wideOf(utf8); }

// The child id with which a call speaks of the object itself. Other helpers take it and change
// lVal to name a child.
VARIANT self() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// Gives a unique_ptr one COM reference to own. It takes IUnknown, the base of the interfaces used
// here, and gives back the reference instead of deleting the object.
struct Released {
    void operator()(IUnknown* object) const {
        if (object != nullptr) object->Release();
    }
};
using Accessible = std::unique_ptr<IAccessible, Released>;

// Takes over the caller's reference to the dispatch pointer. QueryInterface adds one of its own
// for the result, so the incoming one is released whether the query succeeds or not; a caller must
// not release or use its pointer afterwards.
Accessible fromDispatch(IDispatch* dispatch) {
    if (dispatch == nullptr) return nullptr;
    IAccessible* accessible = nullptr;
    const HRESULT hr = dispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&accessible));
    dispatch->Release();
    return SUCCEEDED(hr) ? Accessible(accessible) : nullptr;
}

// One reader for the four string properties, told which getter to call by a member pointer. A
// failed call, a null string and an empty one all come back as empty text, so a test that has to
// tell them apart calls the getter itself.
std::wstring textOf(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), IAccessible* object) {
    BSTR text = nullptr;
    if (FAILED((object->*get)(self(), &text)) || text == nullptr) return {};
    // The length is taken from the BSTR's own prefix, and the text is copied before the string,
    // which the caller owns, is freed.
    std::wstring out(text, SysStringLen(text));
    SysFreeString(text);
    return out;
}
std::wstring nameOf(IAccessible* o) { return textOf(&IAccessible::get_accName, o); }
std::wstring valueOf(IAccessible* o) { return textOf(&IAccessible::get_accValue, o); }
std::wstring descriptionOf(IAccessible* o) { return textOf(&IAccessible::get_accDescription, o); }
std::wstring actionOf(IAccessible* o) { return textOf(&IAccessible::get_accDefaultAction, o); }

// Gives -1 for a failed call or a role that is not a number, which equals none of the ROLE_SYSTEM
// constants.
LONG roleOf(IAccessible* object) {
    VARIANT role;
    return SUCCEEDED(object->get_accRole(self(), &role)) && role.vt == VT_I4 ? role.lVal : -1;
}

// As with the role, -1 stands for failure; a mask test reads it as every state bit set.
LONG stateOf(IAccessible* object) {
    VARIANT state;
    return SUCCEEDED(object->get_accState(self(), &state)) && state.vt == VT_I4 ? state.lVal : -1;
}

// The children as AccessibleChildren reads them without an enumerator.
std::vector<Accessible> childrenOf(IAccessible* object) {
    LONG count = 0;
    std::vector<Accessible> out;
    if (FAILED(object->get_accChildCount(&count))) return out;
    // Child ids count from 1 while the vector counts from 0, so child 1 is element 0. A child that
    // cannot be fetched is left out, which is why tests check the size before they rely on
    // positions.
    for (LONG i = 1; i <= count; ++i) {
        VARIANT id = self();
        id.lVal = i;
        IDispatch* child = nullptr;
        if (SUCCEEDED(object->get_accChild(id, &child))) out.push_back(fromDispatch(child));
    }
    return out;
}

// The first descendant with that role and name, depth first.
Accessible find(IAccessible* from, LONG role, const std::wstring& name) {
    // The vector returned by childrenOf lives until the loop ends, and the match is moved out of
    // it so that its reference outlives the rest. A child is compared before its own descendants
    // are searched, and the starting object itself is not compared.
    for (Accessible& child : childrenOf(from)) {
        if (roleOf(child.get()) == role && nameOf(child.get()) == name) return std::move(child);
        if (Accessible deeper = find(child.get(), role, name)) return deeper;
    }
    return nullptr;
}

// Drives the elements without a window or a running Tk. A test changes model_, calls update() to
// hand a new snapshot to tree_, and reads through root_; what an element wants done lands in
// posted_.
class MsaaProvider : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = gui::a11y::buildModel("direnc", "Direnç Renk Seçimi", sampleWindow());
        // The program sets descriptions at run time, so they are written straight into the nodes
        // here, ahead of the first snapshot that is to carry them.
        for (gui::a11y::Node& node : model_.nodes)
            if (node.role == Role::ComboBox) node.description = "Direnç değeri 10R";
        // The callback stands where the hand-over to Tk's thread would be. It only records, so a
        // test sees which action was asked for while the model stays as it was.
        tree_ = std::make_shared<AccessibleTree>(nullptr, [this](const Action& a) { posted_.push_back(a); });
        update();
        // The wrapper owns the reference that newMsaaElement returns. root_ is made once and kept
        // through later updates, so it has to answer from whatever snapshot the tree holds at the
        // time of a call.
        root_ = Accessible(gui::platform::win32::newMsaaElement(tree_, Model::kFrame));
    }
    // Needed after a change to the model and before reading: the elements see the model through
    // the snapshot handed over here.
    void update() { tree_->replace(gui::platform::win32::snapshotOf(model_, extentsOf)); }
    // Finds the node by its role, so tests do not depend on its number. It gives -1 when there is
    // none, which must not be used as an index.
    int tabList() const {
        for (std::size_t i = 0; i < model_.nodes.size(); ++i)
            if (model_.nodes[i].role == Role::PageTabList) return static_cast<int>(i);
        return -1;
    }

    Model model_;
    std::shared_ptr<AccessibleTree> tree_;
    std::vector<Action> posted_;
    // Declared last and so destroyed first: the root element is released while the tree and the
    // list of actions still exist.
    Accessible root_;
};

TEST_F(MsaaProvider, ClientIsNamedByTheTitleAndHoldsTheTabListAndTheFooter) {
    EXPECT_EQ(roleOf(root_.get()), ROLE_SYSTEM_CLIENT);
    EXPECT_EQ(nameOf(root_.get()), L"Direnç Renk Seçimi");
    const std::vector<Accessible> children = childrenOf(root_.get());
    // The two are the tab list and the button. The result lines' menus are closed and must not add
    // to the count.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(roleOf(children[0].get()), ROLE_SYSTEM_PAGETABLIST);
    EXPECT_EQ(roleOf(children[1].get()), ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(nameOf(children[1].get()), L"Çıkış");
    EXPECT_EQ(actionOf(children[1].get()), L"Press");
    LONG x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(root_->accLocation(&x, &y, &w, &h, self()), S_OK);
    EXPECT_EQ((std::vector<LONG>{x, y, w, h}), (std::vector<LONG>{0, 0, 2000, 2000}));
}

// Each tab chosen in turn: its page shows, the others' do not, and every
// element of it reads as the model has it.
TEST_F(MsaaProvider, EachTabReadsWholeWhenChosen) {
    for (std::size_t t = 0; t < kTabs.size(); ++t) {
        SCOPED_TRACE(kTabs[t].title);
        // Selecting is done on the tab list's node with the tab's position, and update() must
        // follow or the elements would still show the tab chosen before.
        model_.select(tabList(), static_cast<int>(t));
        update();
        const std::vector<Accessible> tabs = childrenOf(childrenOf(root_.get())[0].get());
        ASSERT_EQ(tabs.size(), kTabs.size());
        // Takes the reference out of the temporary vector, which would otherwise release the tab
        // list at the end of this line.
        Accessible list(childrenOf(root_.get())[0].release());
        VARIANT chosen;
        ASSERT_EQ(list->get_accSelection(&chosen), S_OK);
        ASSERT_EQ(chosen.vt, VT_DISPATCH);
        // The reference in the variant passes to fromDispatch, so no VariantClear follows;
        // clearing it as well would release the object twice.
        EXPECT_EQ(nameOf(fromDispatch(chosen.pdispVal).get()), wide(kTabs[t].title));
        for (std::size_t other = 0; other < tabs.size(); ++other) {
            IAccessible* tab = tabs[other].get();
            EXPECT_EQ(roleOf(tab), ROLE_SYSTEM_PAGETAB);
            EXPECT_EQ(nameOf(tab), wide(kTabs[other].title));
            // Both ways are checked: the chosen tab has the bit and the others lack it.
            EXPECT_EQ((stateOf(tab) & STATE_SYSTEM_SELECTED) != 0, other == t);
            EXPECT_EQ(actionOf(tab), L"Switch");
            const std::vector<Accessible> page = childrenOf(tab);
            // Headings, selectors, the line and the strip.
            ASSERT_EQ(page.size(), kTabs[other].headings.size() * 2 + 2);
            for (const Accessible& element : page)
                EXPECT_EQ((stateOf(element.get()) & STATE_SYSTEM_INVISIBLE) == 0, other == t) << other;
        }
        const std::vector<Accessible> page = childrenOf(tabs[t].get());
        const std::size_t n = kTabs[t].headings.size();
        for (std::size_t i = 0; i < n; ++i) {
            IAccessible* heading = page[i].get();
            // All headings come before all selectors, so selector i lies n places after its
            // heading. In "5 Bant", n is 3 and the second selector is page[4].
            IAccessible* box = page[n + i].get();
            EXPECT_EQ(roleOf(heading), ROLE_SYSTEM_STATICTEXT);
            EXPECT_EQ(roleOf(box), ROLE_SYSTEM_COMBOBOX);
            // A selector has no text of its own in the sample; the expected name is its heading
            // without the padding, "1.Bant" for "1.Bant   ".
            EXPECT_EQ(nameOf(box), wide(std::string(gui::a11y::trimmedName(kTabs[t].headings[i]))));
            EXPECT_EQ(valueOf(box), L"Kahve");
            EXPECT_EQ(descriptionOf(box), L"Direnç değeri 10R");
            EXPECT_EQ(actionOf(box), L"Open");
            const LONG state = stateOf(box);
            EXPECT_NE(state & STATE_SYSTEM_COLLAPSED, 0);
            EXPECT_NE(state & STATE_SYSTEM_FOCUSABLE, 0);
            // Its hit point finds it, from the top.
            LONG x = 0, y = 0, w = 0, h = 0;
            ASSERT_EQ(box->accLocation(&x, &y, &w, &h, self()), S_OK);
            EXPECT_GT(w, 0);
            VARIANT hit;
            // The middle of a 16 by 16 square is 8 units in, well clear of the gap to the next
            // node. The root has to go down through tab list and page to the selector, not stop at
            // the first container.
            ASSERT_EQ(root_->accHitTest(x + w / 2, y + h / 2, &hit), S_OK);
            ASSERT_EQ(hit.vt, VT_DISPATCH);
            Accessible found = fromDispatch(hit.pdispVal);
            EXPECT_EQ(nameOf(found.get()), nameOf(box));
            EXPECT_EQ(roleOf(found.get()), ROLE_SYSTEM_COMBOBOX);
        }
        EXPECT_EQ(roleOf(page[2 * n].get()), ROLE_SYSTEM_STATICTEXT);
        EXPECT_EQ(nameOf(page[2 * n].get()), wide(std::string("Satır ") + kTabs[t].title));
        EXPECT_EQ(roleOf(page[2 * n + 1].get()), ROLE_SYSTEM_GRAPHIC);
        EXPECT_EQ(nameOf(page[2 * n + 1].get()), L"Kahve, Kahve");
    }
}

TEST_F(MsaaProvider, HiddenElementsHaveNoRectangleAndAreNeverHit) {
    // The second tab's first selector, on a page not shown.
    const int box = model_.nodes[static_cast<std::size_t>(tabList())].children[1];
    Accessible tab(gui::platform::win32::newMsaaElement(tree_, box));
    // That page has three headings at 0 to 2, so 3 is its first selector.
    Accessible selector(childrenOf(tab.get())[3].release());
    ASSERT_EQ(roleOf(selector.get()), ROLE_SYSTEM_COMBOBOX);
    // Started at 1 so that the zero width checked below can only come from the call.
    LONG x = 1, y = 1, w = 1, h = 1;
    EXPECT_EQ(selector->accLocation(&x, &y, &w, &h, self()), S_FALSE);
    EXPECT_EQ(w, 0);
    // The open list of a selector is not showing either, nor is its entry hit.
    Accessible shown = find(root_.get(), ROLE_SYSTEM_COMBOBOX, L"Çarpan");
    ASSERT_NE(shown, nullptr);
    Accessible list(childrenOf(shown.get())[0].release());
    EXPECT_EQ(roleOf(list.get()), ROLE_SYSTEM_LIST);
    EXPECT_NE(stateOf(list.get()) & STATE_SYSTEM_INVISIBLE, 0);
    VARIANT hit;
    // 1999 is 99 * 20 + 19, past the 16 units of a square, so it falls in a gap whatever node
    // numbers the model uses. The point is still inside the frame, which answers with a plain
    // child id instead of an object.
    EXPECT_EQ(root_->accHitTest(2000 - 1, 2000 - 1, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4) << "the frame itself, where nothing else lies";
    // Outside the frame's 2000 by 2000 there is nothing to hit, and S_FALSE says so without being
    // an error.
    EXPECT_EQ(root_->accHitTest(5000, 5000, &hit), S_FALSE);
}

TEST_F(MsaaProvider, OpenListShowsItsColoursWithTheChosenOneSelected) {
    const int combo = model_.nodeOfElement(5);  // the first tab's "Çarpan"
    // Showing the list and marking the selector expanded are two separate changes. The first makes
    // the list visible, the second turns the selector's state and its action from Open to Close,
    // so both are made.
    model_.showList(combo, true);
    model_.setState(combo, gui::a11y::Expanded, true);
    update();
    Accessible box = find(root_.get(), ROLE_SYSTEM_COMBOBOX, L"Çarpan");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(stateOf(box.get()) & STATE_SYSTEM_EXPANDED, 0);
    EXPECT_EQ(actionOf(box.get()), L"Close");
    Accessible list(childrenOf(box.get())[0].release());
    EXPECT_EQ(stateOf(list.get()) & STATE_SYSTEM_INVISIBLE, 0);
    const std::vector<Accessible> items = childrenOf(list.get());
    ASSERT_EQ(items.size(), kColours.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(roleOf(items[i].get()), ROLE_SYSTEM_LISTITEM);
        EXPECT_EQ(nameOf(items[i].get()), wide(kColours[i]));
        // The sample's selectors start at "Kahve", so just the entry at position 1 may be
        // selected.
        EXPECT_EQ((stateOf(items[i].get()) & STATE_SYSTEM_SELECTED) != 0, kColours[i] == "Kahve");
    }
}

// Actions are never done on the caller's thread: they are handed on, as the
// node and child Tk's thread then acts on.
TEST_F(MsaaProvider, DefaultActionsAndSelectionAreHandedToTkThread) {
    Accessible exit = find(root_.get(), ROLE_SYSTEM_PUSHBUTTON, L"Çıkış");
    Accessible tab = find(root_.get(), ROLE_SYSTEM_PAGETAB, L"6 Bant");
    Accessible box = find(root_.get(), ROLE_SYSTEM_COMBOBOX, L"Çarpan");
    ASSERT_TRUE(exit && tab && box);
    // The first child of a selector is its list, and 2 is the third entry, "Kırmızı". release()
    // lifts that one reference out of the temporary vectors.
    Accessible item(childrenOf(childrenOf(box.get())[0].get())[2].release());
    ASSERT_EQ(exit->accDoDefaultAction(self()), S_OK);
    ASSERT_EQ(tab->accDoDefaultAction(self()), S_OK);
    ASSERT_EQ(box->accDoDefaultAction(self()), S_OK);
    ASSERT_EQ(item->accSelect(SELFLAG_TAKESELECTION, self()), S_OK);
    // A refused call must post nothing as well; the count of five below would show an extra
    // action.
    EXPECT_EQ(root_->accDoDefaultAction(self()), DISP_E_MEMBERNOTFOUND) << "the client has no action";
    // Taking the focus is handed on too, as Tab would move it; a text cannot take it.
    ASSERT_EQ(box->accSelect(SELFLAG_TAKEFOCUS, self()), S_OK);
    // Heading and selector share the name "Çarpan", so the role is what keeps the search from
    // returning the wrong one.
    Accessible heading = find(root_.get(), ROLE_SYSTEM_STATICTEXT, L"Çarpan");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->accSelect(SELFLAG_TAKEFOCUS, self()), DISP_E_MEMBERNOTFOUND);
    const int exitNode = model_.nodes[Model::kFrame].children[1];
    const int combo = model_.nodeOfElement(5);
    const int list = model_.nodes[static_cast<std::size_t>(combo)].children[0];
    const int thirdEntry = model_.nodes[static_cast<std::size_t>(list)].children[2];
    // Four default actions or selections and one focus request. This has to hold before the
    // entries are indexed.
    ASSERT_EQ(posted_.size(), 5u);
    // The child field tells the cases apart: kFocus asks for the focus, -1 acts on the node
    // itself, and a position from 0 picks a child of the node.
    EXPECT_EQ((std::vector<int>{posted_[4].node, posted_[4].child}), (std::vector<int>{combo, Action::kFocus}));
    EXPECT_EQ((std::vector<int>{posted_[0].node, posted_[0].child}), (std::vector<int>{exitNode, -1}));
    // A tab's action names the tab list and the tab's position, 2 for "6 Bant", and not the tab's
    // own node. This is the form in which model_.select takes it.
    EXPECT_EQ((std::vector<int>{posted_[1].node, posted_[1].child}), (std::vector<int>{tabList(), 2}));
    EXPECT_EQ((std::vector<int>{posted_[2].node, posted_[2].child}), (std::vector<int>{combo, -1}));
    EXPECT_EQ((std::vector<int>{posted_[3].node, posted_[3].child}), (std::vector<int>{thirdEntry, -1}));
}

// What a WinEvent names (-node), found from the client as
// AccessibleObjectFromEvent finds it; a foreign id is refused.
TEST_F(MsaaProvider, EventIdsNameNodesFromTheClient) {
    const int combo = model_.nodeOfElement(5);
    const LONG id = gui::platform::win32::childIdOf(combo);
    // Negative ids cannot be confused with the positive ones, which count an object's direct
    // children from 1. Thus a descendant at any depth can be named from the client.
    EXPECT_LT(id, 0);
    EXPECT_EQ(gui::platform::win32::childIdOf(Model::kFrame), CHILDID_SELF);
    VARIANT named = self();
    named.lVal = id;
    BSTR name = nullptr;
    ASSERT_EQ(root_->get_accName(named, &name), S_OK);
    EXPECT_EQ(std::wstring(name), L"Çarpan");
    SysFreeString(name);
    IDispatch* object = nullptr;
    ASSERT_EQ(root_->get_accChild(named, &object), S_OK);
    EXPECT_EQ(nameOf(fromDispatch(object).get()), L"Çarpan");
    // A number that no node of the sample has, so the lookup must refuse it and not read past the
    // nodes.
    named.lVal = -100000;
    EXPECT_EQ(root_->get_accChild(named, &object), E_INVALIDARG);
}

TEST_F(MsaaProvider, FocusIsFoundFromTheClientAndGoneWhenTheWindowLosesTheKeyboard) {
    const int combo = model_.nodeOfElement(5);
    model_.focus(combo);
    update();
    VARIANT focus;
    ASSERT_EQ(root_->get_accFocus(&focus), S_OK);
    ASSERT_EQ(focus.vt, VT_DISPATCH);
    // The variant's reference is handed over here, so the variant can be filled again below
    // without losing an object.
    Accessible focused = fromDispatch(focus.pdispVal);
    EXPECT_EQ(nameOf(focused.get()), L"Çarpan");
    EXPECT_NE(stateOf(focused.get()) & STATE_SYSTEM_FOCUSED, 0);
    model_.blur();
    update();
    // No focus is an ordinary answer, S_FALSE with an empty variant, and not a failure; a client
    // must look at the type before using the value.
    EXPECT_EQ(root_->get_accFocus(&focus), S_FALSE);
    EXPECT_EQ(focus.vt, VT_EMPTY);
}

TEST_F(MsaaProvider, ObjectsHeldAfterTheWindowWentAnswerThatItIsGone) {
    Accessible box = find(root_.get(), ROLE_SYSTEM_COMBOBOX, L"Çarpan");
    ASSERT_NE(box, nullptr);
    // From here on, elements that clients still hold stay valid COM objects but answer with an
    // error, the child selector as well as the root.
    tree_->disconnect();
    BSTR name = nullptr;
    EXPECT_EQ(box->get_accName(self(), &name), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(root_->accDoDefaultAction(self()), CO_E_OBJNOTCONNECTED);
    LONG count = 5;
    EXPECT_EQ(root_->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(box->accDoDefaultAction(self()), CO_E_OBJNOTCONNECTED);
    // Refused actions must not reach the callback either, since nobody is left to carry them out.
    EXPECT_TRUE(posted_.empty());
    tree_->replace(gui::platform::win32::snapshotOf(model_, extentsOf));
    EXPECT_EQ(root_->get_accChildCount(&count), CO_E_OBJNOTCONNECTED) << "never connected again";
}

// The events a change calls for, as the window raises them once the
// snapshot has caught up.
TEST_F(MsaaProvider, ChangesCallForTheirWinEventsOnceAndPicksWaitForTheRead) {
    int changes = 0;
    gui::platform::win32::WinEventQueue events(model_, [&] { ++changes; });
    model_.listener = &events;
    const int combo = model_.nodeOfElement(5);
    const int list = model_.nodes[static_cast<std::size_t>(combo)].children[0];
    const int tab2 = model_.nodes[static_cast<std::size_t>(tabList())].children[1];
    // The snapshot is renewed before the queue is emptied, because take() is given the current
    // snapshot and has to see the change its events tell of.
    const auto take = [&] {
        update();
        return events.take(*tree_->current());
    };

    // A pick: the value, held until the read after it, with the description
    // the program then sets.
    model_.select(list, 2);
    // A pick is not released at once: a screen reader that reads the selector on the value event
    // would otherwise still find the old description.
    EXPECT_TRUE(events.heldForRead());
    model_.setDescription(combo, "Direnç değeri 20R");
    model_.setDescription(combo, "Direnç değeri 30R");
    // Two description changes before one take() give a single event, and it follows the value
    // change. Readers fetch the latest text themselves, so the one in between is not told.
    EXPECT_EQ(take(), (std::vector<WinEvent>{{EVENT_OBJECT_VALUECHANGE, combo}, {EVENT_OBJECT_DESCRIPTIONCHANGE, combo}}));
    EXPECT_FALSE(events.heldForRead());
    EXPECT_EQ(valueOf(find(root_.get(), ROLE_SYSTEM_COMBOBOX, L"Çarpan").get()), L"Kırmızı");

    // An open list: its show (not each entry's), the expanded state, the
    // focus on an entry.
    model_.showList(combo, true);
    model_.setState(combo, gui::a11y::Expanded, true);
    const int entry = model_.nodes[static_cast<std::size_t>(list)].children[1];
    model_.focus(entry);
    EXPECT_EQ(take(), (std::vector<WinEvent>{{EVENT_OBJECT_SHOW, list},
                                             {EVENT_OBJECT_STATECHANGE, combo},
                                             {EVENT_OBJECT_FOCUS, entry}}));
    // A pick in the open list selects the entry too.
    model_.select(list, 1);
    // The same kind of pick gave only the value change while the list was closed. Now that its
    // entries are on screen, the entry chosen is named too.
    EXPECT_EQ(take(), (std::vector<WinEvent>{{EVENT_OBJECT_VALUECHANGE, combo}, {EVENT_OBJECT_SELECTION, entry}}));

    // A tab change: the old page hidden and the new one shown by their
    // elements (not by what lies inside them), then the selection.
    model_.select(tabList(), 1);
    const std::vector<WinEvent> tabChange = take();
    ASSERT_FALSE(tabChange.empty());
    EXPECT_EQ(tabChange.back(), (WinEvent{EVENT_OBJECT_SELECTION, tab2}));
    // Only the last event is fixed; the shows and hides before it are checked by whose children
    // they name. An event for a list or an entry inside a selector would have a parent that is no
    // page tab and fail here.
    for (const WinEvent& e : tabChange) {
        if (e.event == EVENT_OBJECT_SELECTION) continue;
        const int parent = model_.nodes[static_cast<std::size_t>(e.node)].parent;
        EXPECT_EQ(model_.nodes[static_cast<std::size_t>(parent)].role, Role::PageTab) << e.node;
    }
    EXPECT_GT(changes, 0);
    // The queue is local and dies before the fixture's model, which must not be left pointing to
    // it.
    model_.listener = nullptr;
}

// A result line's context menu while it is open: a popup menu, the client's
// last child, holding its item, which has the focus and whose default
// action is handed on; told as Windows' own popup menus are.
TEST_F(MsaaProvider, AnOpenMenuIsAPopupWithItsFocusedItemAndIsToldAsWindowsMenusAre) {
    gui::platform::win32::WinEventQueue events(model_, [] {});
    model_.listener = &events;
    const int combo = model_.nodeOfElement(5);
    model_.focus(combo);
    const int line = model_.nodeOfElement(6);
    // The menu hangs on its line by a field of its own, not among the line's children, and is
    // kNoNode for a line without one.
    const int menu = model_.nodes.at(static_cast<std::size_t>(line)).menu;
    ASSERT_NE(menu, gui::a11y::kNoNode);
    const int item = model_.nodes[static_cast<std::size_t>(menu)].children.at(0);
    const auto take = [&] {
        update();
        return events.take(*tree_->current());
    };
    // Discards what focusing the selector queued, so that the lists compared below hold only what
    // the menu causes.
    take();
    const std::size_t closedCount = childrenOf(root_.get()).size();
    EXPECT_FALSE(find(root_.get(), ROLE_SYSTEM_MENUPOPUP, L"")) << "a closed menu is not in the tree";

    model_.showMenu(menu, true);
    model_.focus(item);
    // The order counts: the menu is shown and announced before the focus moves to an item in it,
    // so a reader knows the menu by the time it hears of the item.
    EXPECT_EQ(take(), (std::vector<WinEvent>{{EVENT_OBJECT_SHOW, menu},
                                             {EVENT_SYSTEM_MENUPOPUPSTART, menu},
                                             {EVENT_OBJECT_FOCUS, item}}));
    const std::vector<Accessible> open = childrenOf(root_.get());
    ASSERT_EQ(open.size(), closedCount + 1);
    EXPECT_EQ(roleOf(open.back().get()), ROLE_SYSTEM_MENUPOPUP);
    const std::vector<Accessible> items = childrenOf(open.back().get());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(roleOf(items[0].get()), ROLE_SYSTEM_MENUITEM);
    EXPECT_EQ(nameOf(items[0].get()), L"Kopyala");
    EXPECT_EQ(actionOf(items[0].get()), L"Execute");
    EXPECT_EQ(stateOf(items[0].get()) & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE), 0);
    EXPECT_NE(stateOf(items[0].get()) & STATE_SYSTEM_FOCUSED, 0);
    VARIANT focus;
    ASSERT_EQ(root_->get_accFocus(&focus), S_OK);
    ASSERT_EQ(focus.vt, VT_DISPATCH);
    EXPECT_EQ(nameOf(fromDispatch(focus.pdispVal).get()), L"Kopyala");
    ASSERT_EQ(items[0]->accDoDefaultAction(self()), S_OK);
    ASSERT_EQ(posted_.size(), 1u);
    // The item is named by its own node with -1, as a button is. The menu stays open until the
    // model is told otherwise, since the action is only recorded.
    EXPECT_EQ((std::vector<int>{posted_[0].node, posted_[0].child}), (std::vector<int>{item, -1}));

    model_.showMenu(menu, false);
    model_.focus(combo);
    // Closing mirrors opening: hidden, ended, then the focus back on the selector that had it
    // before.
    EXPECT_EQ(take(), (std::vector<WinEvent>{{EVENT_OBJECT_HIDE, menu},
                                             {EVENT_SYSTEM_MENUPOPUPEND, menu},
                                             {EVENT_OBJECT_FOCUS, combo}}));
    EXPECT_EQ(childrenOf(root_.get()).size(), closedCount);
    // The item left the root's tree with its menu, yet this reference still works and reports its
    // state instead of failing as after a disconnect.
    EXPECT_NE(stateOf(items[0].get()) & STATE_SYSTEM_INVISIBLE, 0) << "an item still held is off screen";
    model_.listener = nullptr;
}

}  // namespace
