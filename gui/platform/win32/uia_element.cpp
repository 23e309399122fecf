/*
 * Presents nodes of an accessible tree to UI Automation as COM objects that hold the shared tree,
 * a node number and the host window, but no copy of the node's data. A read takes the tree's
 * current snapshot once, checks that the node is still there and answers from it, so one call
 * never mixes two states. Navigation, hit testing and selection create new elements for the nodes
 * they find. Actions are worked out from the snapshot and posted to the tree, not carried out in
 * the call. An element's role decides which control patterns it offers.
 */
#include "gui/platform/win32/uia_element.h"

#include <atomic>
#include <utility>

namespace gui::platform::win32 {
namespace {

using a11y::kNoNode;
using a11y::Model;
using a11y::Role;

// The answer when the node is missing from the current snapshot, and also when the tree does not
// accept a posted action.
constexpr HRESULT kGone = uia::kElementNotAvailable;

// Expects a VARIANT that is already initialised. The string belongs to whoever clears the VARIANT,
// and passing the length keeps embedded nulls.
HRESULT setText(VARIANT* out, const std::wstring& text) {
    if (text.empty()) return S_OK;  // VT_EMPTY: the default
    out->vt = VT_BSTR;
    out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return out->bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
}

void setBool(VARIANT* out, bool value) {
    out->vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so a C++ bool must not be stored here directly.
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// One object with one reference count behind eight interfaces. Each interface base brings its own
// IUnknown, so a pointer must be cast to the exact interface asked for before it leaves as void*
// or IUnknown*.
class UiaElement final : public IRawElementProviderSimple,
                         public IRawElementProviderFragment,
                         public IRawElementProviderFragmentRoot,
                         public IInvokeProvider,
                         public IValueProvider,
                         public ISelectionProvider,
                         public ISelectionItemProvider,
                         public IExpandCollapseProvider {
public:
    UiaElement(std::shared_ptr<AccessibleTree> tree, int node, HWND host)
        : tree_(std::move(tree)), node_(node), host_(host) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto snapshot = tree_->current();
        // A node that is gone counts as Filler, which supports no pattern. The basic interfaces
        // are still handed out, so a client can hold and release the element and learn from its
        // calls that the node is gone.
        const Role role = snapshot->has(node_) ? snapshot->at(node_).role : Role::Filler;
        // COM identity requires the same pointer for IUnknown on each query, so of the eight
        // possible bases this one is fixed.
        if (iid == IID_IUnknown || iid == __uuidof(IRawElementProviderSimple)) {
            *out = static_cast<IRawElementProviderSimple*>(this);
        } else if (iid == __uuidof(IRawElementProviderFragment)) {
            *out = static_cast<IRawElementProviderFragment*>(this);
        } else if (iid == __uuidof(IRawElementProviderFragmentRoot) && node_ == Model::kFrame) {
            *out = static_cast<IRawElementProviderFragmentRoot*>(this);
        } else if (PATTERNID pattern = patternOf(iid); pattern != 0 && supports(role, pattern)) {
            *out = interfaceOf(pattern);
        }
        // Also reached when a node other than the frame is asked for the fragment root interface.
        if (*out == nullptr) return E_NOINTERFACE;
        // The pointer handed out carries a reference of its own, which the caller releases.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because the object may be deleted, here or by another
        // thread's release, before the return.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override {
        if (options == nullptr) return E_POINTER;
        // Free-threaded: calls marshalled to Tk's thread would wait on its loop.
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        // A pattern the role lacks is success with a null pointer here, whereas QueryInterface
        // reports E_NOINTERFACE for the same case.
        if (!supports(snapshot->at(node_).role, pattern)) return S_OK;
        *out = interfaceOf(pattern);
        AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* out) override {
        if (out == nullptr) return E_POINTER;
        // Comes before the early returns, so that each of them leaves a valid VT_EMPTY behind.
        VariantInit(out);
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        const SnapshotNode& node = snapshot->at(node_);
        switch (property) {
            case UIA_NamePropertyId: return setText(out, node.name);
            case UIA_ControlTypePropertyId:
                out->vt = VT_I4;
                out->lVal = controlTypeOf(node.role);
                return S_OK;
            // Both properties carry the same description text.
            case UIA_HelpTextPropertyId:
            case UIA_FullDescriptionPropertyId: return setText(out, node.description);
            case UIA_ValueValuePropertyId:
                // Other roles leave the value empty, in line with supports, which gives the value
                // pattern to combo boxes alone.
                if (node.role == Role::ComboBox) return setText(out, node.value);
                return S_OK;
            case UIA_ValueIsReadOnlyPropertyId:
                if (node.role == Role::ComboBox) setBool(out, true);
                return S_OK;
            case UIA_IsEnabledPropertyId: setBool(out, (node.states & a11y::Enabled) != 0); return S_OK;
            case UIA_IsKeyboardFocusablePropertyId: setBool(out, (node.states & a11y::Focusable) != 0); return S_OK;
            // Read from the snapshot's one focused node, not from the node's state bits, so at
            // most one element claims the focus.
            case UIA_HasKeyboardFocusPropertyId: setBool(out, snapshot->focused == node_); return S_OK;
            case UIA_IsOffscreenPropertyId:
                // For the frame the answer stays empty, and UI Automation takes it from the host
                // window's provider.
                if (node_ != Model::kFrame) setBool(out, (node.states & a11y::Showing) == 0);
                return S_OK;
            // Even grouping nodes appear in both the control view and the content view.
            case UIA_IsControlElementPropertyId:
            case UIA_IsContentElementPropertyId: setBool(out, true); return S_OK;
            // The node number as text, so node 12 answers "12".
            case UIA_AutomationIdPropertyId: {
                out->vt = VT_BSTR;
                out->bstrVal = SysAllocString(std::to_wstring(node_).c_str());
                return out->bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
            }
            // An empty VARIANT with S_OK means that the property is not provided here, and UI
            // Automation falls back to its default.
            default: return S_OK;
        }
    }

    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // Only the root stands on a window of its own.
        if (node_ == Model::kFrame && host_ != nullptr) return UiaHostProviderFromHwnd(host_, out);
        return S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        const SnapshotNode& from = snapshot->at(node_);
        // Stays kNoNode when nothing lies in the asked direction, which the caller sees as null
        // with S_OK.
        int to = kNoNode;
        switch (direction) {
            case NavigateDirection_Parent:
                // Above the frame the tree continues through the host window, so the frame names
                // no parent itself.
                if (node_ != Model::kFrame) to = from.parent;
                break;
            case NavigateDirection_FirstChild:
                if (!from.children.empty()) to = from.children.front();
                break;
            case NavigateDirection_LastChild:
                if (!from.children.empty()) to = from.children.back();
                break;
            case NavigateDirection_NextSibling:
            case NavigateDirection_PreviousSibling: {
                if (node_ == Model::kFrame || !snapshot->has(from.parent)) break;
                const std::vector<int>& siblings = snapshot->at(from.parent).children;
                // With three siblings and this node at index 2, next gives 3, which is past the
                // end, and previous gives 1. At index 0 previous gives -1, which must be caught
                // before the cast to size_t turns it into a huge number.
                const int at = snapshot->indexInParent(node_) + (direction == NavigateDirection_NextSibling ? 1 : -1);
                if (at >= 0 && static_cast<std::size_t>(at) < siblings.size()) to = siblings[static_cast<std::size_t>(at)];
                break;
            }
        }
        // fragment returns a new element whose one reference passes to the caller, so no AddRef
        // follows.
        if (to != kNoNode) *out = fragment(to);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (!tree_->current()->has(node_)) return kGone;
        if (node_ == Model::kFrame) return S_OK;  // the host window's
        // Node 12 gives {3, 12}. Elements are created afresh on each request, so this id, not the
        // pointer, is what tells a client that two of them stand for the same node.
        const int id[] = {uia::kAppendRuntimeId, node_};
        *out = SafeArrayCreateVector(VT_I4, 0, 2);
        if (*out == nullptr) return E_OUTOFMEMORY;
        // The array copies each int, so the local may go out of scope; the const_cast is there
        // because the function takes a plain void*.
        for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(*out, &i, const_cast<int*>(&id[i]));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* out) override {
        if (out == nullptr) return E_POINTER;
        *out = UiaRect{};
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        if (node_ == Model::kFrame) return S_OK;  // the host window's
        const RECT& r = snapshot->at(node_).rect;
        // Turns edges into a size: left 100 and right 180 give x 100 and width 80. An empty or
        // inverted rectangle stays all zeros.
        if (r.right > r.left && r.bottom > r.top)
            *out = UiaRect{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // Null with S_OK says that no other fragment root is nested in this element.
        return S_OK;
    }

    // Handed to Tk's thread, where the focus moves as Tab moves it.
    HRESULT STDMETHODCALLTYPE SetFocus() override {
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        if (node_ == Model::kFrame) return S_OK;  // the window's own: Windows gives it
        Action action;
        // False means that focusOf found no action that would put the focus on this node.
        if (!focusOf(*snapshot, node_, &action)) return uia::kInvalidOperation;
        // S_OK says that the request was queued, not that the focus has moved; the new focus shows
        // in a later snapshot.
        return tree_->post(action) ? S_OK : kGone;
    }

    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (!tree_->current()->has(node_)) return kGone;
        IRawElementProviderFragment* root = fragment(Model::kFrame);
        // Goes through QueryInterface to get the right base pointer and a reference. The count
        // goes from 1 to 2 here, and the Release below brings it back to the one the caller owns.
        const HRESULT hr = root->QueryInterface(__uuidof(IRawElementProviderFragmentRoot), reinterpret_cast<void**>(out));
        root->Release();
        return hr;
    }

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        // The fractions of the coordinates are cut off, so 10.9 becomes 10. The search starts at
        // this node, and a miss leaves null with S_OK.
        const int hit = snapshot->nodeAt(node_, POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
        if (hit != kNoNode) *out = fragment(hit);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        // Null means that the focus is on this element itself or on no node of the snapshot.
        if (snapshot->has(snapshot->focused) && snapshot->focused != node_) *out = fragment(snapshot->focused);
        return S_OK;
    }

    // IInvokeProvider
    HRESULT STDMETHODCALLTYPE Invoke() override { return click(); }

    // IValueProvider: a selector's colour is picked from its list, not typed.
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR) override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* out) override {
        if (out == nullptr) return E_POINTER;
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        const std::wstring& value = snapshot->at(node_).value;
        *out = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
        // An empty value still allocates a zero-length string, so null can only mean that memory
        // ran out.
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // Must agree with the answer for UIA_ValueIsReadOnlyPropertyId above.
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* out) override {
        if (out == nullptr) return E_POINTER;
        *out = TRUE;
        return S_OK;
    }

    // ISelectionProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        // In the snapshot this is a node number, unlike the model's own field, which is a position
        // among the children.
        const int selected = snapshot->at(node_).selected;
        *out = SafeArrayCreateVector(VT_UNKNOWN, 0, snapshot->has(selected) ? 1 : 0);
        // With nothing selected the array has length 0 but is still an array, so null here is a
        // failed allocation.
        if (*out == nullptr) return E_OUTOFMEMORY;
        if (snapshot->has(selected)) {
            LONG index = 0;
            IRawElementProviderSimple* item = newUiaElement(tree_, selected, host_);
            // Storing into a VT_UNKNOWN array adds a reference, so the one from newUiaElement has
            // to be released afterwards.
            SafeArrayPutElement(*out, &index, static_cast<IUnknown*>(item));
            item->Release();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* out) override {
        if (out == nullptr) return E_POINTER;
        *out = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* out) override {
        if (out == nullptr) return E_POINTER;
        *out = TRUE;
        return S_OK;
    }

    // ISelectionItemProvider: selecting is the click that picks.
    HRESULT STDMETHODCALLTYPE Select() override { return click(); }
    HRESULT STDMETHODCALLTYPE AddToSelection() override {
        BOOL selected = FALSE;
        if (const HRESULT hr = get_IsSelected(&selected); FAILED(hr)) return hr;
        // An item that is already selected succeeds without a second click.
        return selected ? S_OK : click();
    }
    // A selection can only be moved by choosing another item, not taken away.
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return uia::kInvalidOperation; }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* out) override {
        if (out == nullptr) return E_POINTER;
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        *out = (snapshot->at(node_).states & a11y::Selected) != 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // The direct parent is taken to be the container, so a PageTab or ListItem has to sit
        // immediately below the node that offers the selection pattern.
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        *out = newUiaElement(tree_, snapshot->at(node_).parent, host_);
        return S_OK;
    }

    // IExpandCollapseProvider: a selector's list opens as a click opens it,
    // and closes as a click on its chosen entry closes it.
    HRESULT STDMETHODCALLTYPE Expand() override {
        uia::ExpandCollapseValue state{};
        if (const HRESULT hr = get_ExpandCollapseState(&state); FAILED(hr)) return hr;
        // The cast to int lets one comparison work whether ExpandCollapseValue is an int or the
        // header's global enum. An open list gets no click.
        return static_cast<int>(state) == uia::Expanded ? S_OK : click();
    }
    HRESULT STDMETHODCALLTYPE Collapse() override {
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        const SnapshotNode& combo = snapshot->at(node_);
        // A list that is already closed, or a combo box without children, counts as done.
        if ((combo.states & a11y::Expanded) == 0 || combo.children.empty()) return S_OK;
        // The combo box's first child must be its list. If combo 5 has child 6 and list 6 has
        // entry 9 selected, the action is posted for node 9.
        const int chosen = snapshot->at(combo.children.front()).selected;
        // Without a chosen entry there is nothing to click that would close the list and leave the
        // value as it was.
        if (!snapshot->has(chosen)) return uia::kInvalidOperation;
        return tree_->post(Action{chosen, -1}) ? S_OK : kGone;
    }
    HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(uia::ExpandCollapseValue* out) override {
        if (out == nullptr) return E_POINTER;
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        *out = static_cast<uia::ExpandCollapseValue>((snapshot->at(node_).states & a11y::Expanded) != 0 ? uia::Expanded
                                                                                                 : uia::Collapsed);
        return S_OK;
    }

private:
    // Private, so an element cannot live on the stack or be deleted from outside; Release is what
    // ends it.
    ~UiaElement() = default;

    // Returns 0 for an interface that is not a control pattern, which QueryInterface tests before
    // it asks supports.
    static PATTERNID patternOf(REFIID iid) {
        if (iid == __uuidof(IInvokeProvider)) return UIA_InvokePatternId;
        if (iid == __uuidof(IValueProvider)) return UIA_ValuePatternId;
        if (iid == __uuidof(ISelectionProvider)) return UIA_SelectionPatternId;
        if (iid == __uuidof(ISelectionItemProvider)) return UIA_SelectionItemPatternId;
        if (iid == __uuidof(IExpandCollapseProvider)) return UIA_ExpandCollapsePatternId;
        return 0;
    }

    // The one place that ties patterns to roles. A pattern added here also needs a case in
    // patternOf and interfaceOf: GetPatternProvider adds a reference without testing for null, so
    // a missing case there would leak one.
    static bool supports(Role role, PATTERNID pattern) {
        switch (pattern) {
            case UIA_InvokePatternId: return role == Role::PushButton || role == Role::MenuItem;
            case UIA_ValuePatternId:
            case UIA_ExpandCollapsePatternId: return role == Role::ComboBox;
            case UIA_SelectionPatternId: return role == Role::PageTabList || role == Role::List;
            case UIA_SelectionItemPatternId: return role == Role::PageTab || role == Role::ListItem;
            default: return false;
        }
    }

    // Each case yields a different address inside the object, and no reference is added; the
    // caller does that.
    IUnknown* interfaceOf(PATTERNID pattern) {
        switch (pattern) {
            case UIA_InvokePatternId: return static_cast<IInvokeProvider*>(this);
            case UIA_ValuePatternId: return static_cast<IValueProvider*>(this);
            case UIA_SelectionPatternId: return static_cast<ISelectionProvider*>(this);
            case UIA_SelectionItemPatternId: return static_cast<ISelectionItemProvider*>(this);
            case UIA_ExpandCollapsePatternId: return static_cast<IExpandCollapseProvider*>(this);
            default: return nullptr;
        }
    }

    IRawElementProviderFragment* fragment(int node) const {
        IRawElementProviderSimple* simple = newUiaElement(tree_, node, host_);
        // The downcast holds because newUiaElement creates nothing but UiaElement. It is needed
        // since the two interfaces are sibling bases and do not convert to each other.
        return static_cast<IRawElementProviderFragment*>(static_cast<UiaElement*>(simple));
    }

    // Shared by Invoke, Select, AddToSelection and Expand. S_OK means that the click was queued,
    // so its effect may not show in the next read.
    HRESULT click() const {
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        Action action;
        if (!clickOf(*snapshot, node_, &action)) return uia::kInvalidOperation;
        return tree_->post(action) ? S_OK : kGone;
    }

    // Starts at 1 for the creator, so a new element is handed on without an AddRef.
    std::atomic<ULONG> references_{1};
    // Shared ownership keeps the tree alive as long as a client holds an element of it.
    const std::shared_ptr<AccessibleTree> tree_;
    // Can outlast the node it names, hence the has check before each use of at with it.
    const int node_;
    const HWND host_;
};

}  // namespace

IRawElementProviderSimple* newUiaElement(std::shared_ptr<AccessibleTree> tree, int node, HWND host) {
    return static_cast<IRawElementProviderSimple*>(new UiaElement(std::move(tree), node, host));
}

CONTROLTYPEID controlTypeOf(Role role) {
    // Has no default label, so a compiler can warn when Role gains an enumerator; the return after
    // the switch catches values outside the enumeration.
    switch (role) {
        case Role::Frame: return uia::kWindow;
        case Role::PageTabList: return uia::kTab;
        case Role::PageTab: return uia::kTabItem;
        case Role::ComboBox: return uia::kComboBox;
        case Role::List: return uia::kList;
        case Role::ListItem: return uia::kListItem;
        case Role::Label: return uia::kText;
        case Role::Image: return uia::kImage;
        case Role::PushButton: return uia::kButton;
        case Role::Menu: return uia::kMenu;
        case Role::MenuItem: return uia::kMenuItem;
        case Role::Application:
        case Role::Filler: return uia::kGroup;
    }
    return uia::kGroup;
}

}  // namespace gui::platform::win32
