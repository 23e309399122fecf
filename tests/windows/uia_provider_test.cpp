// The UI Automation face of a window's accessible model, called in-process
// as UI Automation calls a provider: structure and control types per tab,
// names and descriptions, the patterns each element offers and what their
// calls (SetFocus too) hand to Tk's thread, and when structure changes are
// raised.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/a11y/model.h"
#include "gui/platform/win32/accessible_snapshot.h"
#include "gui/platform/win32/structure_events.h"
#include "gui/platform/win32/uia_declarations.h"
#include "gui/platform/win32/uia_element.h"

namespace {

using gui::a11y::ElementView;
using gui::a11y::Model;
using gui::a11y::Role;
using gui::platform::win32::AccessibleTree;
using gui::platform::win32::Action;
namespace uia = gui::platform::win32::uia;
using Kind = ElementView::Kind;

// Only kind, path and text are set here; the other fields keep ElementView's own defaults until
// sampleWindow fills them in.
ElementView view(Kind kind, std::string path, std::string text = {}) {
    ElementView v;
    v.kind = kind;
    v.path = std::move(path);
    v.text = std::move(text);
    return v;
}

// Two tabs, each a heading over a selector and a result line; a button below.
std::vector<ElementView> sampleWindow() {
    // The tests reach elements by their index in the returned list, through nodeOfElement: 3 is
    // the first selector and 4 the result line that carries the menu. An element inserted before
    // them shifts both numbers.
    ElementView group = view(Kind::TabGroup, ".t.w1.w2");
    ElementView first = view(Kind::Selector, ".t.w1.w2.w3.w5.w7");
    first.entries = {"Siyah", "Kahve", "Kırmızı"};
    first.value = "Kahve";
    first.keyed = true;
    ElementView line = view(Kind::Label, ".t.w1.w2.w3.w8.w12", "Direnç değeri 10R");
    line.menu = {"Kopyala"};
    // A copy, so both selectors share their entries and the chosen value "Kahve"; the loop over
    // the tabs relies on this when it expects one value for both pages.
    ElementView second = first;
    second.path = ".t.w1.w2.w4.w9.w11";
    return {group,
            view(Kind::Tab, ".t.w1.w2.w3", "4 Bant"),
            view(Kind::Label, ".t.w1.w2.w3.w4.w6", "1.Bant   "),
            first,
            line,
            view(Kind::Tab, ".t.w1.w2.w4", "5 Bant"),
            view(Kind::Label, ".t.w1.w2.w4.w8.w10", "TCR     "),
            second,
            view(Kind::Button, ".t.w13.w14", "Çıkış")};
}

// Sets the nodes on a diagonal, 16 pixels wide at steps of 20, so no two of them overlap: node 5
// covers 100 to 115 and node 6 starts at 120. The frame encloses every node numbered below 100, so
// a point inside a node lies inside the frame too.
gui::a11y::Extents extentsOf(int node) {
    if (node == Model::kFrame) return {0, 0, 2000, 2000};
    return {node * 20, node * 20, 16, 16};
}

// Owns one COM reference and releases it on destruction. Declaring the moves takes away the
// implicit copies, so two Refs cannot come to release the same reference through a copy.
template <typename T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    // Adopts the reference without an AddRef, so q must come from a call that handed one out, such
    // as QueryInterface or Navigate.
    explicit Ref(T* q) : p(q) {}
    Ref(Ref&& o) noexcept : p(o.p) { o.p = nullptr; }
    // The pointer held before is not released here: the swap leaves it in o, whose destructor
    // releases it.
    Ref& operator=(Ref&& o) noexcept {
        std::swap(p, o.p);
        return *this;
    }
    ~Ref() {
        if (p != nullptr) p->Release();
    }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

using Fragment = Ref<IRawElementProviderFragment>;

// A caller that uses the result in place, as in simpleOf(f)->GetPropertyValue(...), holds the
// reference until the end of the full expression, so the call runs on a live interface.
Ref<IRawElementProviderSimple> simpleOf(const Fragment& f) {
    IRawElementProviderSimple* s = nullptr;
    f->QueryInterface(__uuidof(IRawElementProviderSimple), reinterpret_cast<void**>(&s));
    return Ref<IRawElementProviderSimple>(s);
}

// An empty result stands for a failed call, a value that is not a string, or an empty string
// alike.
std::wstring textOf(const Fragment& f, PROPERTYID id) {
    VARIANT v;
    // v is uninitialised until the call fills it, so the result has to be tested before v.vt is
    // read.
    if (FAILED(simpleOf(f)->GetPropertyValue(id, &v)) || v.vt != VT_BSTR) return {};
    // The length is the BSTR's own, so an embedded NUL does not cut the text short. The copy must
    // be made before VariantClear frees the string.
    std::wstring out(v.bstrVal, SysStringLen(v.bstrVal));
    VariantClear(&v);
    return out;
}

// Gives -1 when the call fails or the value is not a VT_I4, so either shows up as a mismatch with
// the expected control type.
LONG controlTypeOf(const Fragment& f) {
    VARIANT v;
    return SUCCEEDED(simpleOf(f)->GetPropertyValue(UIA_ControlTypePropertyId, &v)) && v.vt == VT_I4 ? v.lVal : -1;
}

// VARIANT_TRUE is -1 and not 1, hence the comparison with the constant. A failed call or a value
// of another type also reads as false.
bool flagOf(const Fragment& f, PROPERTYID id) {
    VARIANT v;
    return SUCCEEDED(simpleOf(f)->GetPropertyValue(id, &v)) && v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
}

// The HRESULT is dropped on purpose of the null start: unless Navigate writes an element, the
// Fragment is empty, and that is what ends the loop in childrenOf.
Fragment go(const Fragment& f, NavigateDirection direction) {
    IRawElementProviderFragment* to = nullptr;
    f->Navigate(direction, &to);
    return Fragment(to);
}

std::vector<Fragment> childrenOf(const Fragment& f) {
    std::vector<Fragment> out;
    for (Fragment c = go(f, NavigateDirection_FirstChild); c;) {
        // The sibling has to be asked for before c is moved into the vector, since the move leaves
        // c null.
        Fragment next = go(c, NavigateDirection_NextSibling);
        out.push_back(std::move(c));
        c = std::move(next);
    }
    return out;
}

template <typename Pattern>
Ref<Pattern> patternOf(const Fragment& f, PATTERNID id) {
    IUnknown* unknown = nullptr;
    // A provider may refuse a pattern with a failure or with success and a null pointer; both
    // become an empty Ref, which the tests read as "not offered".
    if (FAILED(simpleOf(f)->GetPatternProvider(id, &unknown)) || unknown == nullptr) return Ref<Pattern>();
    Pattern* pattern = nullptr;
    unknown->QueryInterface(__uuidof(Pattern), reinterpret_cast<void**>(&pattern));
    // QueryInterface took a reference of its own for pattern, so the first one is given back here.
    // If the interface is not there, pattern is still null and the Ref is empty.
    unknown->Release();
    return Ref<Pattern>(pattern);
}

// Builds the sample model, publishes a snapshot of it in tree_ and holds the root element.
// Clients' calls end in posted_, in the order made; nothing carries them out, so a test that wants
// their effect changes model_ itself and calls update().
class UiaProvider : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = gui::a11y::buildModel("direnc", "Direnç Renk Seçimi", sampleWindow());
        // Written straight into the nodes, so the second page's selector has a description too,
        // although that page has no result line.
        for (gui::a11y::Node& node : model_.nodes)
            if (node.role == Role::ComboBox) node.description = "Direnç değeri 10R";
        tree_ = std::make_shared<AccessibleTree>(nullptr, [this](const Action& a) { posted_.push_back(a); });
        update();
        IRawElementProviderSimple* root = gui::platform::win32::newUiaElement(tree_, Model::kFrame, nullptr);
        IRawElementProviderFragment* fragment = nullptr;
        root->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void**>(&fragment));
        // fragment holds its own reference from QueryInterface; this gives back the one
        // newUiaElement returned, and root_ then adopts the other.
        root->Release();
        root_ = Fragment(fragment);
    }
    // The provider reads the snapshot and not model_, so each change to the model needs this call
    // before a client can see it. Elements fetched earlier stay in use and answer from the new
    // snapshot.
    void update() { tree_->replace(gui::platform::win32::snapshotOf(model_, extentsOf)); }

    Model model_;
    std::shared_ptr<AccessibleTree> tree_;
    std::vector<Action> posted_;
    // Declared last and so destroyed first, which releases the root element before the fixture
    // lets go of tree_.
    Fragment root_;
};

// The structure a client walks with UiaNavigate, tab by tab, with the
// control types and words a screen reader says.
TEST_F(UiaProvider, StructureControlTypesNamesAndDescriptionsPerTab) {
    EXPECT_EQ(controlTypeOf(root_), uia::kWindow);
    EXPECT_EQ(textOf(root_, UIA_NamePropertyId), L"Direnç Renk Seçimi");
    EXPECT_FALSE(go(root_, NavigateDirection_Parent)) << "the host window gives the root's parent";
    const std::vector<Fragment> top = childrenOf(root_);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(controlTypeOf(top[0]), uia::kTab);
    EXPECT_EQ(controlTypeOf(top[1]), uia::kButton);
    EXPECT_EQ(textOf(top[1], UIA_NamePropertyId), L"Çıkış");
    const std::vector<Fragment> tabs = childrenOf(top[0]);
    ASSERT_EQ(tabs.size(), 2u);
    const std::vector<std::wstring> headings{L"1.Bant", L"TCR"};
    const std::vector<std::wstring> titles{L"4 Bant", L"5 Bant"};
    for (std::size_t t = 0; t < tabs.size(); ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(controlTypeOf(tabs[t]), uia::kTabItem);
        EXPECT_EQ(textOf(tabs[t], UIA_NamePropertyId), titles[t]);
        const std::vector<Fragment> page = childrenOf(tabs[t]);
        // The first page has a result line as its third child and the second has none, so two is
        // the least both share, and enough for the indexing below.
        ASSERT_GE(page.size(), 2u);
        EXPECT_EQ(controlTypeOf(page[0]), uia::kText);
        // The sample headings end in spaces ("1.Bant   "), which the name must not keep. The
        // selector has no text of its own, so its name further down has to come from the heading.
        EXPECT_EQ(textOf(page[0], UIA_NamePropertyId), headings[t]);
        EXPECT_EQ(controlTypeOf(page[1]), uia::kComboBox);
        EXPECT_EQ(textOf(page[1], UIA_NamePropertyId), headings[t]);
        EXPECT_EQ(textOf(page[1], UIA_FullDescriptionPropertyId), L"Direnç değeri 10R");
        EXPECT_EQ(textOf(page[1], UIA_HelpTextPropertyId), L"Direnç değeri 10R");
        EXPECT_EQ(textOf(page[1], UIA_ValueValuePropertyId), L"Kahve");
        // No test step chooses a tab, so the first one is the chosen one from the start.
        EXPECT_EQ(flagOf(page[1], UIA_IsOffscreenPropertyId), t != 0) << "only the chosen tab's page is on screen";
        // Back up to the tab, and to the root from anywhere.
        EXPECT_EQ(textOf(go(page[1], NavigateDirection_Parent), UIA_NamePropertyId), titles[t]);
        IRawElementProviderFragmentRoot* found = nullptr;
        ASSERT_EQ(page[1]->get_FragmentRoot(&found), S_OK);
        ASSERT_NE(found, nullptr);
        // get_FragmentRoot hands out a reference that no Ref adopts here, so it is released by
        // hand.
        found->Release();
        // Its rectangle, in screen pixels, and the root finds it there.
        UiaRect r{};
        ASSERT_EQ(page[1]->get_BoundingRectangle(&r), S_OK);
        // extentsOf gives the hidden selector a width of 16 as well, so the zero expected for t =
        // 1 is not a product of the layout.
        EXPECT_EQ(r.width > 0, t == 0) << "a page not shown has no rectangle";
    }
}

TEST_F(UiaProvider, PatternsFollowTheRoleAndHandTheirActionsToTkThread) {
    const std::vector<Fragment> top = childrenOf(root_);
    const std::vector<Fragment> tabs = childrenOf(top[0]);
    // Moved out of a temporary vector; the other children are released at the end of this
    // statement, and only the selector is kept.
    const Fragment combo = std::move(childrenOf(tabs[0])[1]);

    auto selection = patternOf<ISelectionProvider>(top[0], UIA_SelectionPatternId);
    ASSERT_TRUE(selection);
    SAFEARRAY* chosen = nullptr;
    ASSERT_EQ(selection->GetSelection(&chosen), S_OK);
    // The upper bound is inclusive: 0 means one element. Starting from -1 keeps a call that writes
    // nothing from passing the check.
    LONG upper = -1;
    SafeArrayGetUBound(chosen, 1, &upper);
    EXPECT_EQ(upper, 0) << "one tab chosen";
    SafeArrayDestroy(chosen);

    auto item = patternOf<ISelectionItemProvider>(tabs[1], UIA_SelectionItemPatternId);
    ASSERT_TRUE(item);
    // Starts as the opposite of the expected answer, so the check proves that the call wrote it.
    BOOL selected = TRUE;
    ASSERT_EQ(item->get_IsSelected(&selected), S_OK);
    EXPECT_FALSE(selected);
    ASSERT_EQ(item->Select(), S_OK);

    auto value = patternOf<IValueProvider>(combo, UIA_ValuePatternId);
    ASSERT_TRUE(value);
    BSTR colour = nullptr;
    ASSERT_EQ(value->get_Value(&colour), S_OK);
    EXPECT_EQ(std::wstring(colour), L"Kahve");
    SysFreeString(colour);
    // Refused without an action: the count of three further down covers Select, Expand and Invoke
    // and leaves no room for this call.
    EXPECT_EQ(value->SetValue(L"Siyah"), E_ACCESSDENIED) << "picked from the list, never typed";

    auto expand = patternOf<IExpandCollapseProvider>(combo, UIA_ExpandCollapsePatternId);
    ASSERT_TRUE(expand);
    auto state = static_cast<uia::ExpandCollapseValue>(-1);
    ASSERT_EQ(expand->get_ExpandCollapseState(&state), S_OK);
    EXPECT_EQ(static_cast<int>(state), uia::Collapsed);
    ASSERT_EQ(expand->Expand(), S_OK);

    auto invoke = patternOf<IInvokeProvider>(top[1], UIA_InvokePatternId);
    ASSERT_TRUE(invoke);
    ASSERT_EQ(invoke->Invoke(), S_OK);

    // None where the role has none.
    EXPECT_FALSE(patternOf<IInvokeProvider>(combo, UIA_InvokePatternId));
    EXPECT_FALSE(patternOf<IValueProvider>(top[1], UIA_ValuePatternId));

    const int tabList = model_.nodes[Model::kFrame].children[0];
    const int comboNode = model_.nodeOfElement(3);
    const int button = model_.nodes[Model::kFrame].children[1];
    ASSERT_EQ(posted_.size(), 3u);
    // Choosing a tab is posted on the tab list's node with the tab's zero-based index as child,
    // here 1. Actions that concern the node itself carry -1.
    EXPECT_EQ((std::vector<int>{posted_[0].node, posted_[0].child}), (std::vector<int>{tabList, 1}));
    EXPECT_EQ((std::vector<int>{posted_[1].node, posted_[1].child}), (std::vector<int>{comboNode, -1}));
    EXPECT_EQ((std::vector<int>{posted_[2].node, posted_[2].child}), (std::vector<int>{button, -1}));

    // An open list: its entries, the chosen one selected; collapsing picks it again.
    model_.showList(comboNode, true);
    model_.setState(comboNode, gui::a11y::Expanded, true);
    // The Expand above was only recorded, so the test opens the list in the model itself and
    // publishes it; expand, fetched before, must then report the new state.
    update();
    ASSERT_EQ(expand->get_ExpandCollapseState(&state), S_OK);
    EXPECT_EQ(static_cast<int>(state), uia::Expanded);
    const std::vector<Fragment> entries = childrenOf(std::move(childrenOf(combo)[0]));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(controlTypeOf(entries[1]), uia::kListItem);
    EXPECT_EQ(textOf(entries[1], UIA_NamePropertyId), L"Kahve");
    ASSERT_EQ(expand->Collapse(), S_OK);
    const int list = model_.nodes[static_cast<std::size_t>(comboNode)].children[0];
    // Collapse arrives as an action on the entry already chosen, "Kahve" at index 1, so closing
    // the list leaves the value as it was.
    EXPECT_EQ(posted_.back().node, model_.nodes[static_cast<std::size_t>(list)].children[1]);
}

TEST_F(UiaProvider, FocusAndPointFindTheirElementsAndAGoneWindowAnswersSo) {
    const int comboNode = model_.nodeOfElement(3);
    model_.focus(comboNode);
    update();
    IRawElementProviderFragmentRoot* root = nullptr;
    ASSERT_EQ(root_->QueryInterface(__uuidof(IRawElementProviderFragmentRoot), reinterpret_cast<void**>(&root)), S_OK);
    IRawElementProviderFragment* focus = nullptr;
    ASSERT_EQ(root->GetFocus(&focus), S_OK);
    Fragment focused(focus);
    ASSERT_TRUE(focused);
    EXPECT_EQ(textOf(focused, UIA_NamePropertyId), L"1.Bant");
    EXPECT_TRUE(flagOf(focused, UIA_HasKeyboardFocusPropertyId));
    IRawElementProviderFragment* hit = nullptr;
    const auto e = extentsOf(comboNode);
    // Three pixels in from the corner lies inside the 16-pixel node and also inside the frame, so
    // a search that stopped at the frame would return the window and fail the control type check.
    ASSERT_EQ(root->ElementProviderFromPoint(e.x + 3, e.y + 3, &hit), S_OK);
    Fragment found(hit);
    ASSERT_TRUE(found);
    EXPECT_EQ(controlTypeOf(found), uia::kComboBox);
    root->Release();

    tree_->disconnect();
    VARIANT v;
    // focused still holds its reference after the disconnect, so the call itself is valid; the
    // element has to report that the window behind it is gone.
    EXPECT_EQ(simpleOf(focused)->GetPropertyValue(UIA_NamePropertyId, &v), uia::kElementNotAvailable);
    IRawElementProviderFragment* next = nullptr;
    EXPECT_EQ(focused->Navigate(NavigateDirection_Parent, &next), uia::kElementNotAvailable);
}

// An open context menu: a Menu holding a MenuItem whose Invoke is handed on;
// closed, it is gone from the structure.
TEST_F(UiaProvider, AnOpenMenuIsAMenuWithAnInvokableItem) {
    // Element 4 is the result line, the only one in the sample with menu entries. The check
    // against kNoNode comes before the number is used as an index.
    const int menu = model_.nodes.at(static_cast<std::size_t>(model_.nodeOfElement(4))).menu;
    ASSERT_NE(menu, gui::a11y::kNoNode);
    const std::size_t closedCount = childrenOf(root_).size();
    model_.showMenu(menu, true);
    update();
    const std::vector<Fragment> top = childrenOf(root_);
    ASSERT_EQ(top.size(), closedCount + 1);
    // The open menu hangs under the window as its last child, not under the label it belongs to.
    EXPECT_EQ(controlTypeOf(top.back()), uia::kMenu);
    EXPECT_FALSE(flagOf(top.back(), UIA_IsOffscreenPropertyId));
    const std::vector<Fragment> items = childrenOf(top.back());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(controlTypeOf(items[0]), uia::kMenuItem);
    EXPECT_EQ(textOf(items[0], UIA_NamePropertyId), L"Kopyala");
    EXPECT_EQ(controlTypeOf(go(items[0], NavigateDirection_Parent)), uia::kMenu);
    auto invoke = patternOf<IInvokeProvider>(items[0], UIA_InvokePatternId);
    ASSERT_TRUE(invoke);
    ASSERT_EQ(invoke->Invoke(), S_OK);
    ASSERT_EQ(posted_.size(), 1u);
    // The item is posted as its own node with child -1, unlike a tab, which is posted as an index
    // on its list.
    EXPECT_EQ(posted_[0].node, model_.nodes[static_cast<std::size_t>(menu)].children[0]);
    EXPECT_EQ(posted_[0].child, -1);
    EXPECT_FALSE(patternOf<ISelectionItemProvider>(items[0], UIA_SelectionItemPatternId));

    model_.showMenu(menu, false);
    update();
    EXPECT_EQ(childrenOf(root_).size(), closedCount);
}

// SetFocus goes to Tk's thread for what Tab could reach, and is refused for
// what it could not: a text, a selector on a page not shown.
TEST_F(UiaProvider, SetFocusIsHandedOnForWhatTheKeyboardCouldReach) {
    const std::vector<Fragment> top = childrenOf(root_);
    const std::vector<Fragment> tabs = childrenOf(top[0]);
    const std::vector<Fragment> shownPage = childrenOf(tabs[0]);
    const std::vector<Fragment> hiddenPage = childrenOf(tabs[1]);
    struct Case {
        const char* what;
        // Points into the vectors above, which therefore have to outlive the table.
        const Fragment* element;
        HRESULT result;
        bool posted;
    };
    const Case cases[] = {
        {"a selector on the page shown", &shownPage[1], S_OK, true},
        {"the button", &top[1], S_OK, true},
        {"the tab list", &top[0], S_OK, true},
        {"a heading", &shownPage[0], uia::kInvalidOperation, false},
        {"a selector on a page not shown", &hiddenPage[1], uia::kInvalidOperation, false},
        {"the window itself", &root_, S_OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share posted_, so it is emptied first and the count covers this case alone.
        posted_.clear();
        EXPECT_EQ((*c.element)->SetFocus(), c.result);
        ASSERT_EQ(posted_.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            // kFocus in the child field is what tells a focus request from other actions on the
            // same node.
            EXPECT_EQ(posted_[0].child, Action::kFocus);
        }
    }
    posted_.clear();
    ASSERT_EQ(shownPage[1]->SetFocus(), S_OK);
    ASSERT_EQ(posted_.size(), 1u);
    // The loop checked only the kind of action; this checks that it names the right node.
    EXPECT_EQ(posted_[0].node, model_.nodeOfElement(3));
    tree_->disconnect();
    EXPECT_EQ(shownPage[1]->SetFocus(), uia::kElementNotAvailable);
}

// Structure changes are raised only outside Wine, whose uiautomationcore
// aborts the process on the call, and only while a client listens.
TEST(UiaStructureEvents, RaisedOnlyOutsideWineWhileAClientListens) {
    using gui::platform::win32::raisesStructureEvents;
    using gui::platform::win32::structureChangeRaiser;
    using gui::platform::win32::underWine;
    struct Case {
        bool wine;
        bool listening;
        bool raised;
    };
    for (const Case& c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false},
                          Case{true, false, false}})
        EXPECT_EQ(raisesStructureEvents(c.wine, c.listening), c.raised) << c.wine << c.listening;
    // These tests run under Wine: it is recognised, and nothing to call is
    // handed out there, whoever listens.
    EXPECT_TRUE(underWine(GetModuleHandleW(L"ntdll.dll")));
    // A genuine module handle that is not ntdll, so an answer of true for just any loaded module
    // would fail here.
    EXPECT_FALSE(underWine(GetModuleHandleW(L"kernel32.dll")));
    EXPECT_FALSE(underWine(nullptr));
    EXPECT_EQ(structureChangeRaiser(true), nullptr);
    EXPECT_EQ(structureChangeRaiser(false), nullptr);
}

}  // namespace
