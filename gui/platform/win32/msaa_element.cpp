/*
 * Answers MSAA calls for one node of a window out of the snapshot its tree currently shares. A
 * call that needs the node takes that snapshot once and holds it until it returns, so a
 * replacement made meanwhile cannot pull the data away. Methods given a child id turn it into a
 * node index through resolve before they read. Elements keep just the tree and an index, so a
 * later call sees a later snapshot. Actions are posted through the tree to Tk's thread, so S_OK
 * means handed over, not done.
 */
#include "gui/platform/win32/msaa_element.h"

#include <atomic>
#include <utility>

namespace gui::platform::win32 {
namespace {

using a11y::kNoNode;
using a11y::Model;
using a11y::Role;

// Answered when the current snapshot has no such node, or when the tree no longer takes actions.
constexpr HRESULT kGone = CO_E_OBJNOTCONNECTED;

// The length is passed along, so a null character inside the text does not cut it short. The
// caller frees the result with SysFreeString.
BSTR bstrOf(const std::wstring& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// S_FALSE and no text when there is none, as MSAA asks.
HRESULT answerText(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = bstrOf(text);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// What a screen reader says the default action does, as Windows' own
// controls of the same kind name it.
const wchar_t* defaultActionOf(const SnapshotNode& node) {
    switch (node.role) {
        case Role::PushButton: return L"Press";
        // The word follows the state, since the same action opens a closed list and closes an open
        // one.
        case Role::ComboBox: return (node.states & a11y::Expanded) != 0 ? L"Close" : L"Open";
        case Role::PageTab: return L"Switch";
        case Role::ListItem: return L"Double Click";
        case Role::MenuItem: return L"Execute";
        // These roles have no action to name, which get_accDefaultAction turns into S_FALSE.
        default: return nullptr;
    }
}

// Calls may come on several threads at once without a lock here: the tree pointer and the index
// never change after construction, and the reference count is atomic.
class MsaaElement final : public IAccessible {
public:
    MsaaElement(std::shared_ptr<AccessibleTree> tree, int node) : tree_(std::move(tree)), node_(node) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // The three interfaces form one inheritance chain, so a single pointer serves them all.
        // Asking for IUnknown thus gives the same address each time, which COM uses to tell
        // whether two pointers mean one object.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because the members are gone after the delete. When two
        // threads release at a count of 2, one gets 1 and the other 0, so just one of them
        // deletes.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch: MSAA's clients use the vtable; no type information is given.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        // The model ends at the frame, so the step up from it leaves the snapshot for the system's
        // own object. Other nodes get a new element on the same tree.
        if (node_ == Model::kFrame) {
            // The window itself, as Windows describes it.
            return CreateStdAccessibleObject(tree_->window(), OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(out));
        }
        *out = newMsaaElement(tree_, snapshot->at(node_).parent);
        return S_OK;
    }

    // The count is the upper bound of the positive ids resolve takes: with three children, 1 to 3
    // are valid and 4 is E_INVALIDARG. The snapshot may be replaced before the next call, so
    // resolve checks the bound again.
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        *count = static_cast<LONG>(snapshot->at(node_).children.size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto snapshot = tree_->current();
        int node = kNoNode;
        if (const HRESULT hr = resolve(*snapshot, child, &node); FAILED(hr)) return hr;
        // CHILDID_SELF resolves to this object, which is not its own child. Other accepted ids get
        // a full object of their own.
        if (node == node_) return E_INVALIDARG;
        *out = newMsaaElement(tree_, node);
        return S_OK;
    }

    // The three text properties differ only in the field they pick. The explicit return type keeps
    // that field a reference into the snapshot, so the string is copied once, into the BSTR.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        return text(child, out, [](const SnapshotNode& n) -> const std::wstring& { return n.name; });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
        return text(child, out, [](const SnapshotNode& n) -> const std::wstring& { return n.value; });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return text(child, out, [](const SnapshotNode& n) -> const std::wstring& { return n.description; });
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
        if (out == nullptr) return E_POINTER;
        // Makes the result VT_EMPTY before anything can fail, so the caller may clear it whatever
        // is returned.
        VariantInit(out);
        const auto snapshot = tree_->current();
        int node = kNoNode;
        if (const HRESULT hr = resolve(*snapshot, child, &node); FAILED(hr)) return hr;
        out->vt = VT_I4;
        out->lVal = msaaRoleOf(snapshot->at(node));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
        if (out == nullptr) return E_POINTER;
        VariantInit(out);
        const auto snapshot = tree_->current();
        int node = kNoNode;
        if (const HRESULT hr = resolve(*snapshot, child, &node); FAILED(hr)) return hr;
        out->vt = VT_I4;
        out->lVal = msaaStateOf(snapshot->at(node));
        return S_OK;
    }

    // Empty text makes answerText set a null string and return S_FALSE, the answer for a property
    // that is not offered.
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* out) override { return answerText({}, out); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
        if (file != nullptr) *file = nullptr;
        if (topic != nullptr) *topic = -1;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* out) override { return answerText({}, out); }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        if (out == nullptr) return E_POINTER;
        VariantInit(out);
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        const int focused = snapshot->focused;
        if (focused == node_) {
            out->vt = VT_I4;
            out->lVal = CHILDID_SELF;
            return S_OK;
        }
        // Climbs from the focused node towards the root and answers if it passes this one. With
        // focus on 7, whose parent is 4, whose parent is 1, the object for 1 returns an element
        // for 7 itself, not for 4. When nothing is focused or the climb runs out of parents, the
        // result stays empty with S_FALSE.
        for (int at = focused; snapshot->has(at); at = snapshot->at(at).parent) {
            if (at != node_) continue;
            out->vt = VT_DISPATCH;
            out->pdispVal = newMsaaElement(tree_, focused);
            return S_OK;
        }
        return S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
        if (out == nullptr) return E_POINTER;
        VariantInit(out);
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        const int selected = snapshot->at(node_).selected;
        // A node records at most one selected child, so the answer is a single object and never an
        // enumerator.
        if (!snapshot->has(selected)) return S_FALSE;
        out->vt = VT_DISPATCH;
        out->pdispVal = newMsaaElement(tree_, selected);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto snapshot = tree_->current();
        int node = kNoNode;
        if (const HRESULT hr = resolve(*snapshot, child, &node); FAILED(hr)) return hr;
        // Both are needed: hasAction says that this node can be acted on, the role supplies the
        // word. A push button without hasAction therefore gets S_FALSE.
        const wchar_t* action = snapshot->at(node).hasAction ? defaultActionOf(snapshot->at(node)) : nullptr;
        if (action == nullptr) return S_FALSE;
        *out = SysAllocString(action);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        const auto snapshot = tree_->current();
        int node = kNoNode;
        if (const HRESULT hr = resolve(*snapshot, child, &node); FAILED(hr)) return hr;
        const Role role = snapshot->at(node).role;
        // Taking the focus moves it as Tab does.
        if ((flags & SELFLAG_TAKEFOCUS) != 0) {
            Action focus;
            if (!focusOf(*snapshot, node, &focus)) return DISP_E_MEMBERNOTFOUND;
            if (!tree_->post(focus)) return kGone;
            // With both flags set the call goes on, so the focus action is posted before the
            // selection.
            if ((flags & SELFLAG_TAKESELECTION) == 0) return S_OK;
        }
        // Taking the selection picks a tab or an entry, as a click does.
        if ((flags & SELFLAG_TAKESELECTION) != 0 && (role == Role::PageTab || role == Role::ListItem))
            return act(*snapshot, node);
        return DISP_E_MEMBERNOTFOUND;
    }

    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        *left = *top = *width = *height = 0;
        const auto snapshot = tree_->current();
        int node = kNoNode;
        if (const HRESULT hr = resolve(*snapshot, child, &node); FAILED(hr)) return hr;
        const RECT& r = snapshot->at(node).rect;
        // An empty rectangle leaves the four zeros written above. Otherwise edges become sizes:
        // left 10 and right 110 give a width of 100.
        if (r.right <= r.left || r.bottom <= r.top) return S_FALSE;  // not on screen
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* out) override {
        if (out == nullptr) return E_POINTER;
        VariantInit(out);
        const auto snapshot = tree_->current();
        int node = kNoNode;
        if (const HRESULT hr = resolve(*snapshot, start, &node); FAILED(hr)) return hr;
        const SnapshotNode& from = snapshot->at(node);
        int to = kNoNode;
        switch (direction) {
            case NAVDIR_FIRSTCHILD:
                if (!from.children.empty()) to = from.children.front();
                break;
            case NAVDIR_LASTCHILD:
                if (!from.children.empty()) to = from.children.back();
                break;
            case NAVDIR_NEXT:
            case NAVDIR_PREVIOUS: {
                // The frame has no siblings in the model, so a sideways step from it finds
                // nothing.
                if (node == Model::kFrame || !snapshot->has(from.parent)) break;
                const std::vector<int>& siblings = snapshot->at(from.parent).children;
                // Steps through the parent's child order. With siblings 4, 7 and 9, next from 7 is
                // position 1 + 1 = 2, which is 9; next from 9 is position 3, past the end, and
                // becomes S_FALSE. Previous from 4 gives -1 and ends the same way.
                const int at = snapshot->indexInParent(node) + (direction == NAVDIR_NEXT ? 1 : -1);
                if (at >= 0 && static_cast<std::size_t>(at) < siblings.size()) to = siblings[static_cast<std::size_t>(at)];
                break;
            }
            default: return E_NOTIMPL;
        }
        if (to == kNoNode) return S_FALSE;
        out->vt = VT_DISPATCH;
        out->pdispVal = newMsaaElement(tree_, to);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* out) override {
        if (out == nullptr) return E_POINTER;
        VariantInit(out);
        const auto snapshot = tree_->current();
        if (!snapshot->has(node_)) return kGone;
        // The search starts at this node, so a hit is either the node itself, answered as
        // CHILDID_SELF, or something beneath it, answered as its own object.
        const int hit = snapshot->nodeAt(node_, POINT{x, y});
        if (hit == kNoNode) return S_FALSE;
        if (hit == node_) {
            out->vt = VT_I4;
            out->lVal = CHILDID_SELF;
        } else {
            out->vt = VT_DISPATCH;
            out->pdispVal = newMsaaElement(tree_, hit);
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const auto snapshot = tree_->current();
        int node = kNoNode;
        if (const HRESULT hr = resolve(*snapshot, child, &node); FAILED(hr)) return hr;
        return act(*snapshot, node);
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so that holders cannot delete the object directly and its life ends through
    // Release.
    ~MsaaElement() = default;

    // The node a child id names, seen from this object.
    HRESULT resolve(const Snapshot& snapshot, const VARIANT& child, int* node) const {
        // Must come first: at() does no range check, and the branches below rely on node_ being in
        // this snapshot.
        if (!snapshot.has(node_)) return kGone;
        if (child.vt != VT_I4) return E_INVALIDARG;
        const LONG id = child.lVal;
        if (id == CHILDID_SELF) {
            *node = node_;
        } else if (id > 0) {
            const std::vector<int>& children = snapshot.at(node_).children;
            // Ids count from 1 and the vector from 0. With children 5 and 8, id 2 gives node 8 and
            // id 3 is refused.
            if (static_cast<std::size_t>(id) > children.size()) return E_INVALIDARG;
            *node = children[static_cast<std::size_t>(id) - 1];
        } else {
            // Only what lies inside this object: never a way out of it.
            const int named = -id;
            bool inside = false;
            // Follows parents up from the named node until it meets this one. If 8 lies under 5
            // and 5 under 3, the object for 3 accepts -8, while an object in another branch runs
            // out of parents and refuses it. The node's own negative id is refused too, as
            // CHILDID_SELF names it.
            for (int at = named; snapshot.has(at) && !inside; at = snapshot.at(at).parent) inside = at == node_;
            if (!inside || named == node_) return E_INVALIDARG;
            *node = named;
        }
        return S_OK;
    }

    template <typename Field>
    HRESULT text(const VARIANT& child, BSTR* out, Field field) const {
        // The out pointer is checked and nulled before resolve, so a refused id still leaves the
        // caller a null string.
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto snapshot = tree_->current();
        int node = kNoNode;
        if (const HRESULT hr = resolve(*snapshot, child, &node); FAILED(hr)) return hr;
        return answerText(field(snapshot->at(node)), out);
    }

    HRESULT act(const Snapshot& snapshot, int node) const {
        Action action;
        // Two different refusals: a node that a click does nothing to has no such member, while a
        // failed post means the tree is disconnected.
        if (!clickOf(snapshot, node, &action)) return DISP_E_MEMBERNOTFOUND;
        return tree_->post(action) ? S_OK : kGone;
    }

    // Starts at one for the creator, so the caller of newMsaaElement owns a reference without
    // calling AddRef.
    std::atomic<ULONG> references_{1};
    // Shared ownership keeps the tree alive for as long as a client holds an element, even after
    // the window has gone.
    const std::shared_ptr<AccessibleTree> tree_;
    // An index and not a pointer, since the nodes are replaced with each snapshot. It has to be
    // tested with has() against the snapshot in hand before use.
    const int node_;
};

}  // namespace

IAccessible* newMsaaElement(std::shared_ptr<AccessibleTree> tree, int node) {
    return new MsaaElement(std::move(tree), node);
}

// Negating keeps these ids apart from the positive ones, which are positions. Node 6 becomes -6,
// and resolve negates it back to 6.
LONG childIdOf(int node) { return node == Model::kFrame ? CHILDID_SELF : -static_cast<LONG>(node); }

LONG msaaRoleOf(const SnapshotNode& node) {
    // There is no default case, so a compiler that checks enum switches can report a role added
    // without a mapping. A value outside the list falls through to the client role below.
    switch (node.role) {
        case Role::Application: return ROLE_SYSTEM_APPLICATION;
        // The window role belongs to the frame's parent, the system's own object, so the frame
        // reports itself as the client area.
        case Role::Frame: return ROLE_SYSTEM_CLIENT;
        case Role::Filler: return ROLE_SYSTEM_GROUPING;
        case Role::PageTabList: return ROLE_SYSTEM_PAGETABLIST;
        case Role::PageTab: return ROLE_SYSTEM_PAGETAB;
        case Role::ComboBox: return ROLE_SYSTEM_COMBOBOX;
        case Role::List: return ROLE_SYSTEM_LIST;
        case Role::ListItem: return ROLE_SYSTEM_LISTITEM;
        case Role::Label: return ROLE_SYSTEM_STATICTEXT;
        case Role::Image: return ROLE_SYSTEM_GRAPHIC;
        case Role::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
        case Role::Menu: return ROLE_SYSTEM_MENUPOPUP;
        case Role::MenuItem: return ROLE_SYSTEM_MENUITEM;
    }
    return ROLE_SYSTEM_CLIENT;
}

LONG msaaStateOf(const SnapshotNode& node) {
    const unsigned s = node.states;
    LONG state = 0;
    if ((s & a11y::Focusable) != 0) state |= STATE_SYSTEM_FOCUSABLE;
    if ((s & a11y::Focused) != 0) state |= STATE_SYSTEM_FOCUSED;
    if ((s & a11y::Selectable) != 0) state |= STATE_SYSTEM_SELECTABLE;
    if ((s & a11y::Selected) != 0) state |= STATE_SYSTEM_SELECTED;
    // Expanded counts only together with Expandable. An expandable node without it reports
    // COLLAPSED and HASPOPUP, and a node that is not expandable gets none of the three bits.
    if ((s & a11y::Expandable) != 0) state |= (s & a11y::Expanded) != 0 ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
    if ((s & a11y::Expandable) != 0) state |= STATE_SYSTEM_HASPOPUP;
    // The frame is left out, so it is not reported as invisible even when its Showing bit is
    // clear.
    if ((s & a11y::Showing) == 0 && node.role != Role::Frame) state |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
    // MSAA marks the absence of this state, so the test is inverted. A push button with no states
    // at all reports UNAVAILABLE, INVISIBLE and OFFSCREEN.
    if ((s & a11y::Enabled) == 0) state |= STATE_SYSTEM_UNAVAILABLE;
    if (node.role == Role::Label || node.role == Role::Image)
        state |= STATE_SYSTEM_READONLY;
    return state;
}

}  // namespace gui::platform::win32
