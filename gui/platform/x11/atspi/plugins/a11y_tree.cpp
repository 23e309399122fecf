// The program's accessibility tree on the AT-SPI bus: ATK objects made from
// the layer's neutral models, served by atk-bridge. Loaded only when the
// session's accessibility status is on. GLib's main context is not run here:
// the program folds it into its own poll() (see prepare and dispatch).

#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "gui/platform/x11/atspi/plugin_api.h"

namespace {

using gui::a11y::Model;
using gui::a11y::Node;
using gui::a11y::Role;
using gui::a11y::TreeHost;

// Declared ahead because Accessible holds a pointer to it, while the class itself is defined only
// after the role and state tables.
class Tree;

// One ATK object per node; the application object has window == kApplicationWindow.
constexpr std::size_t kApplicationWindow = static_cast<std::size_t>(-1);

// The AtkObject must stay the first member: GObject allocates this struct as one block and self()
// casts between the two. Window and node are indices rather than pointers, so each query looks the
// node up afresh in the host's model.
struct Accessible {
    AtkObject parent;
    Tree* tree;
    std::size_t window;
    int node;
};

// Adds no virtual functions of its own, but typeFor needs its size to register a class derived
// from AtkObject's.
struct AccessibleClass {
    AtkObjectClass parent;
};

// Single bits, so that a role's set of interfaces combines into one number from 0 to 31. typeFor
// uses that number both as its table index and in the type's name; a sixth bit would need a larger
// table there.
enum Interface : unsigned { Text = 1, Selection = 2, Action = 4, Image = 8, Window = 16 };

// Decides which GObject type a node gets. Roles under default, such as Filler or ListItem, return
// 0 and still get the Component interface, which typeFor adds to every type.
unsigned interfacesOf(Role role) {
    switch (role) {
        case Role::Frame: return Window;
        case Role::Label: return Text;
        case Role::PageTabList:
        case Role::List: return Selection;
        case Role::ComboBox:
        case Role::PushButton: return Action;
        case Role::Image: return Image;
        default: return 0;
    }
}

// Without a default case, a compiler that checks enum switches can point out a role added later; a
// value outside the list falls through to ATK_ROLE_UNKNOWN.
AtkRole atkRoleOf(Role role) {
    switch (role) {
        case Role::Application: return ATK_ROLE_APPLICATION;
        case Role::Frame: return ATK_ROLE_FRAME;
        case Role::Filler: return ATK_ROLE_FILLER;
        case Role::PageTabList: return ATK_ROLE_PAGE_TAB_LIST;
        case Role::PageTab: return ATK_ROLE_PAGE_TAB;
        case Role::ComboBox: return ATK_ROLE_COMBO_BOX;
        case Role::List: return ATK_ROLE_LIST;
        case Role::ListItem: return ATK_ROLE_LIST_ITEM;
        case Role::Label: return ATK_ROLE_LABEL;
        case Role::Image: return ATK_ROLE_IMAGE;
        case Role::PushButton: return ATK_ROLE_PUSH_BUTTON;
    }
    return ATK_ROLE_UNKNOWN;
}

struct StateMapping {
    gui::a11y::State state;
    AtkStateType atk;
};

// Enabled stands here twice on purpose: refStateSet walks the whole table and so reports an
// enabled node as both ENABLED and SENSITIVE. atkStateOf stops at the first match, so the order of
// the rows counts there.
constexpr StateMapping kStates[] = {
    {gui::a11y::Active, ATK_STATE_ACTIVE},         {gui::a11y::Focusable, ATK_STATE_FOCUSABLE},
    {gui::a11y::Focused, ATK_STATE_FOCUSED},       {gui::a11y::Selectable, ATK_STATE_SELECTABLE},
    {gui::a11y::Selected, ATK_STATE_SELECTED},     {gui::a11y::Expandable, ATK_STATE_EXPANDABLE},
    {gui::a11y::Expanded, ATK_STATE_EXPANDED},     {gui::a11y::Showing, ATK_STATE_SHOWING},
    {gui::a11y::Visible, ATK_STATE_VISIBLE},       {gui::a11y::Enabled, ATK_STATE_ENABLED},
    {gui::a11y::Enabled, ATK_STATE_SENSITIVE},
};

AtkStateType atkStateOf(gui::a11y::State state) {
    for (const StateMapping& m : kStates)
        if (m.state == state) return m.atk;
    return ATK_STATE_INVALID;
}

// An unchecked cast, valid only for objects made by newAccessible, whose memory begins with the
// AtkObject.
Accessible* self(gpointer object) { return reinterpret_cast<Accessible*>(object); }

class Tree;
// ATK's root callback takes no argument, so getRoot finds the tree through this pointer. It is set
// first thing in start() and cleared by the destructor, and tkrows_start_tree reads it to refuse a
// second tree while one exists.
Tree* theTree = nullptr;

// Turns a window's model changes into ATK signals on that window's objects.
class WindowListener final : public gui::a11y::ModelListener {
public:
    WindowListener(Tree& tree, std::size_t window) : tree_(tree), window_(window) {}
    void nameChanged(int node) override;
    void descriptionChanged(int node) override;
    void textChanged(int node, const std::string& before) override;
    void stateChanged(int node, gui::a11y::State state, bool on) override;
    void selectionChanged(int node) override;
    void focused(int node) override;

private:
    AtkObject* object(int node) const;
    const Node* node(int id) const;
    Tree& tree_;
    std::size_t window_;
};

class Tree final : public gui::a11y::TreeBridge {
public:
    Tree(TreeHost& host, std::string applicationName) : host_(host), applicationName_(std::move(applicationName)) {}

    // Only at the program's end. The bridge and the objects are left as they
    // are, still reachable, and the bus sees the connection close: tearing
    // them down while a client still held objects made a newer bridge free
    // its registry twice and abort the program on its way out.
    ~Tree() override {
        // Released only if start() really acquired it, since GLib counts acquisitions per owner
        // thread and each release must match one.
        if (acquired_) g_main_context_release(g_main_context_default());
        // The listeners die with this tree, so the models must stop pointing at them. The loop is
        // bounded by both counts because the host may have more windows than objects were made
        // for, or fewer.
        for (std::size_t w = 0; w < objects_.size() && w < host_.windowCount(); ++w) host_.model(w).listener = nullptr;
        // A heap vector behind a static pointer is not destroyed at exit as a plain static vector
        // would be, so the object pointers stay reachable to the very end. Every tree that is
        // destroyed adds its own.
        static auto* const keptToTheEnd = new std::vector<std::vector<AtkObject*>>();
        keptToTheEnd->insert(keptToTheEnd->end(), objects_.begin(), objects_.end());
        keptToTheEnd->push_back({application_});
        theTree = nullptr;
    }

    bool start(std::string& error);

    // The one place where a window and node pair is checked against the host's current models. The
    // application object's window is the largest size_t, so it fails the first test and has no
    // node; callers that must answer for the application handle it before coming here.
    const Node* nodeOf(std::size_t window, int node) const {
        if (window >= host_.windowCount()) return nullptr;
        const Model& model = host_.model(window);
        if (node < 0 || static_cast<std::size_t>(node) >= model.nodes.size()) return nullptr;
        return &model.nodes[static_cast<std::size_t>(node)];
    }
    const Node* nodeOf(const Accessible& a) const { return nodeOf(a.window, a.node); }
    // Checks against the objects made so far, not against the model, so a window the host has
    // added but makeObjects has not yet handled gives nullptr.
    AtkObject* objectOf(std::size_t window, int node) const {
        if (window >= objects_.size() || node < 0 || static_cast<std::size_t>(node) >= objects_[window].size())
            return nullptr;
        return objects_[window][static_cast<std::size_t>(node)];
    }
    AtkObject* application() const { return application_; }
    // Counts windows that already have objects. getNChildren reports this number, so a client is
    // not told of a child that refChild could not deliver.
    std::size_t windowCount() const { return objects_.size(); }
    TreeHost& host() { return host_; }

    // FoldedSource
    int prepare(std::vector<pollfd>& fds) override;
    void dispatch(std::span<pollfd> fds) override;

    // TreeBridge
    void windowsChanged() override { makeObjects(); }

private:
    void makeObjects();

    TreeHost& host_;
    std::string applicationName_;
    AtkObject* application_ = nullptr;
    // Indexed by window, then by node id, in the same order as the host's models; objectOf relies
    // on both.
    std::vector<std::vector<AtkObject*>> objects_;
    std::vector<std::unique_ptr<WindowListener>> listeners_;
    // Filled by prepare and read back by dispatch. Only the first gfdCount_ entries are
    // meaningful, as the vector does not shrink when GLib needs fewer.
    std::vector<GPollFD> gfds_;
    gint gfdCount_ = 0;
    gint maxPriority_ = 0;
    bool acquired_ = false;
};

AtkObject* WindowListener::object(int node) const { return tree_.objectOf(window_, node); }
const Node* WindowListener::node(int id) const { return tree_.nodeOf(window_, id); }

void WindowListener::nameChanged(int id) {
    if (AtkObject* o = object(id)) atk_object_set_name(o, node(id)->name.c_str());
}

void WindowListener::descriptionChanged(int id) {
    if (AtkObject* o = object(id)) atk_object_set_description(o, node(id)->description.c_str());
}

void WindowListener::textChanged(int id, const std::string& before) {
    AtkObject* o = object(id);
    if (o == nullptr) return;
    // The model already holds the new text when this is called, which is why the old one has to
    // come in as a parameter.
    const std::string& after = node(id)->text;
    // A label is named by its text.
    if (node(id)->role == Role::Label) atk_object_set_name(o, node(id)->name.c_str());
    // ATK counts characters, not bytes: "Größe" is 7 bytes long in UTF-8 but is announced as 5.
    const auto removed = static_cast<gint>(g_utf8_strlen(before.c_str(), static_cast<gssize>(before.size())));
    const auto inserted = static_cast<gint>(g_utf8_strlen(after.c_str(), static_cast<gssize>(after.size())));
    // A change is sent as the removal of the whole old text followed by the insertion of the whole
    // new one, both at offset 0. Going from "On" to "Off" emits a removal of 2 and then an
    // insertion of 3; an empty side is left out.
    if (removed > 0) g_signal_emit_by_name(o, "text-remove", 0, removed, before.c_str());
    if (inserted > 0) g_signal_emit_by_name(o, "text-insert", 0, inserted, after.c_str());
}

void WindowListener::stateChanged(int id, gui::a11y::State state, bool on) {
    AtkObject* o = object(id);
    if (o == nullptr) return;
    atk_object_notify_state_change(o, atkStateOf(state), on);
    // These signals belong to the AtkWindow interface, which interfacesOf gives to Frame alone, so
    // the role is tested before emitting them.
    if (state == gui::a11y::Active && node(id)->role == Role::Frame) g_signal_emit_by_name(o, on ? "activate" : "deactivate");
}

void WindowListener::selectionChanged(int id) {
    if (AtkObject* o = object(id)) g_signal_emit_by_name(o, "selection-changed");
}

// The bridge takes the focus from the focused state's change, sent just before.
void WindowListener::focused(int) {}

// ---- GObject types, one per set of interfaces ----

GType typeFor(unsigned interfaces);

// The tree is null between g_object_new and newAccessible's assignments, because GObject fills a
// new instance with zeros; a query in that gap gets no node instead of a crash.
const Node* nodeOf(gpointer object) {
    Accessible* a = self(object);
    return a->tree != nullptr ? a->tree->nodeOf(*a) : nullptr;
}

AtkObject* getParent(AtkObject* object) {
    Accessible* a = self(object);
    if (a->window == kApplicationWindow) return nullptr;
    const Node* node = nodeOf(object);
    if (node == nullptr) return nullptr;
    // A frame's parent is the application object, which is not kept in objects_, so it cannot be
    // fetched through objectOf like the others. The pointer returned here is borrowed, as ATK
    // expects of get_parent.
    if (node->parent == gui::a11y::Model::kApplication || a->node == gui::a11y::Model::kFrame) return a->tree->application();
    return a->tree->objectOf(a->window, node->parent);
}

gint getNChildren(AtkObject* object) {
    Accessible* a = self(object);
    if (a->window == kApplicationWindow) return static_cast<gint>(a->tree->windowCount());
    const Node* node = nodeOf(object);
    return node != nullptr ? static_cast<gint>(node->children.size()) : 0;
}

AtkObject* refChild(AtkObject* object, gint i) {
    Accessible* a = self(object);
    AtkObject* child = nullptr;
    if (a->window == kApplicationWindow) {
        // The application's child i is the frame of window i. A negative i turns into a huge
        // size_t and fails objectOf's range check, so it needs no test of its own here.
        child = a->tree->objectOf(static_cast<std::size_t>(i), gui::a11y::Model::kFrame);
    } else if (const Node* node = nodeOf(object); node != nullptr && i >= 0 &&
                                                  static_cast<std::size_t>(i) < node->children.size()) {
        child = a->tree->objectOf(a->window, node->children[static_cast<std::size_t>(i)]);
    }
    // ATK's ref_child hands the caller a reference of its own, so one is added; without it the
    // caller's unref would take away the one held for objects_.
    return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint getIndexInParent(AtkObject* object) {
    Accessible* a = self(object);
    if (a->window == kApplicationWindow) return -1;
    // Must agree with refChild, where the application's child number is the window's index.
    if (a->node == gui::a11y::Model::kFrame) return static_cast<gint>(a->window);
    return a->tree->host().model(a->window).indexInParent(a->node);
}

AtkStateSet* refStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const Node* node = nodeOf(object);
    // The application object has no node, so it reports an empty set; the caller owns the set
    // either way.
    if (node == nullptr) return set;
    for (const auto& m : kStates)
        if ((node->states & m.state) != 0) atk_state_set_add_state(set, m.atk);
    return set;
}

AtkRelationSet* refRelationSet(AtkObject* object) {
    AtkRelationSet* set = atk_relation_set_new();
    Accessible* a = self(object);
    const Node* node = nodeOf(object);
    if (node == nullptr) return set;
    auto add = [&](int target, AtkRelationType type) {
        // Relations link nodes of the same window only, as the target is looked up under this
        // object's window. A target without an object is skipped.
        AtkObject* other = a->tree->objectOf(a->window, target);
        if (other != nullptr) atk_relation_set_add_relation_by_type(set, type, other);
    };
    if (node->labelledBy != gui::a11y::kNoNode) add(node->labelledBy, ATK_RELATION_LABELLED_BY);
    if (node->labelFor != gui::a11y::kNoNode) add(node->labelFor, ATK_RELATION_LABEL_FOR);
    return set;
}

// The caller frees the list with its names and values through GLib, so every piece is allocated by
// GLib, even the constant strings.
AtkAttributeSet* getAttributes(AtkObject*) {
    auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attribute->name = g_strdup("toolkit");
    attribute->value = g_strdup("Tk");
    return g_slist_append(nullptr, attribute);
}

// Runs once for each type that typeFor registers. GObject has already copied the parent's table
// into the class, so slots not set here keep ATK's own behaviour.
void classInit(gpointer klass, gpointer) {
    auto* object = static_cast<AtkObjectClass*>(klass);
    object->get_parent = getParent;
    object->get_n_children = getNChildren;
    object->ref_child = refChild;
    object->get_index_in_parent = getIndexInParent;
    object->ref_state_set = refStateSet;
    object->ref_relation_set = refRelationSet;
    object->get_attributes = getAttributes;
}

// Component: the rectangle the program's widget has on screen.
gui::a11y::Extents extentsOf(gpointer object) {
    Accessible* a = self(object);
    if (a->window == kApplicationWindow) return {};
    return a->tree->host().extents(a->window, a->node);
}

void getExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
    gui::a11y::Extents e = extentsOf(component);
    Accessible* a = self(component);
    // The host gives screen positions; for window coordinates the frame's origin is taken off. A
    // widget at x 130 in a frame at x 100 reports 30, and the frame itself reports 0. Width and
    // height stay as they are.
    if (type == ATK_XY_WINDOW && a->window != kApplicationWindow) {
        const gui::a11y::Extents frame = a->tree->host().extents(a->window, gui::a11y::Model::kFrame);
        e.x -= frame.x;
        e.y -= frame.y;
    }
    // Each output may be null; imagePosition relies on this when it asks for the position alone.
    if (x != nullptr) *x = e.x;
    if (y != nullptr) *y = e.y;
    if (width != nullptr) *width = e.width;
    if (height != nullptr) *height = e.height;
}

AtkLayer getLayer(AtkComponent* component) {
    const Node* node = nodeOf(component);
    return node != nullptr && node->role == Role::Frame ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void componentInit(gpointer iface, gpointer) {
    auto* component = static_cast<AtkComponentIface*>(iface);
    component->get_extents = getExtents;
    component->get_layer = getLayer;
}

// Text: a label's caption, offsets in characters.
const std::string& textOf(gpointer object) {
    // Static, because the function returns a reference that must outlive the call when there is no
    // node.
    static const std::string none;
    const Node* node = nodeOf(object);
    return node != nullptr ? node->text : none;
}

gint characterCount(AtkText* text) {
    const std::string& t = textOf(text);
    return static_cast<gint>(g_utf8_strlen(t.c_str(), static_cast<gssize>(t.size())));
}

gchar* getText(AtkText* text, gint start, gint end) {
    const std::string& t = textOf(text);
    const gint count = static_cast<gint>(g_utf8_strlen(t.c_str(), static_cast<gssize>(t.size())));
    // A negative end means the end of the text, and everything else is clamped: for "Name", 2 to
    // -1 gives "me", and 9 to 12 becomes 4 to 4, an empty string. g_utf8_substring needs offsets
    // within the text; its result is a new string the caller frees.
    if (end < 0 || end > count) end = count;
    if (start < 0) start = 0;
    if (start > end) start = end;
    return g_utf8_substring(t.c_str(), start, end);
}

gunichar characterAt(AtkText* text, gint offset) {
    const std::string& t = textOf(text);
    // g_utf8_offset_to_pointer does not look for the end of the string, so the offset has to be
    // checked first.
    if (offset < 0 || offset >= characterCount(text)) return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(t.c_str(), offset));
}

gint caretOffset(AtkText*) { return 0; }
gint selectionCount(AtkText*) { return 0; }

gchar* stringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
    // Every caption is one line: lines and paragraphs are the whole text.
    const gint count = characterCount(text);
    gint from = 0;
    gint to = count;
    // For "Name", offset 2 gives the range 2 to 3 and the text "m"; an offset of 4 or more gives
    // the empty range 4 to 4. Any other granularity returns the whole caption whatever the offset.
    if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
        from = std::min(std::max(offset, 0), count);
        to = std::min(from + 1, count);
    }
    *start = from;
    *end = to;
    return getText(text, from, to);
}

void textInit(gpointer iface, gpointer) {
    auto* text = static_cast<AtkTextIface*>(iface);
    text->get_text = getText;
    text->get_character_count = characterCount;
    text->get_character_at_offset = characterAt;
    text->get_caret_offset = caretOffset;
    text->get_n_selections = selectionCount;
    text->get_string_at_offset = stringAtOffset;
}

// Selection: the visible tab of a page tab list, the chosen entry of a list.
gboolean addSelection(AtkSelection* selection, gint i) {
    Accessible* a = self(selection);
    const Node* node = nodeOf(selection);
    if (node == nullptr || i < 0 || static_cast<std::size_t>(i) >= node->children.size()) return FALSE;
    // Only passes the request to the host. node->selected is not touched here, so TRUE means that
    // the index was valid and the request handed on, not that the selection has already changed.
    a->tree->host().select(a->window, a->node, i);
    return TRUE;
}

// Refused for every list and tab list, so a client can move the selection but not empty it.
gboolean clearSelection(AtkSelection*) { return FALSE; }

AtkObject* refSelection(AtkSelection* selection, gint i) {
    Accessible* a = self(selection);
    const Node* node = nodeOf(selection);
    // Here i counts among the selected children, of which there is at most one, so only 0 can
    // match. With selected at 2, index 0 returns the third child, whereas isChildSelected takes
    // the child's own position, 2.
    if (node == nullptr || i != 0 || node->selected < 0 || static_cast<std::size_t>(node->selected) >= node->children.size())
        return nullptr;
    AtkObject* child = a->tree->objectOf(a->window, node->children[static_cast<std::size_t>(node->selected)]);
    return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint selectionCountOf(AtkSelection* selection) {
    const Node* node = nodeOf(selection);
    return node != nullptr && node->selected >= 0 ? 1 : 0;
}

gboolean isChildSelected(AtkSelection* selection, gint i) {
    const Node* node = nodeOf(selection);
    return node != nullptr && node->selected == i ? TRUE : FALSE;
}

void selectionInit(gpointer iface, gpointer) {
    auto* selection = static_cast<AtkSelectionIface*>(iface);
    selection->add_selection = addSelection;
    selection->clear_selection = clearSelection;
    selection->ref_selection = refSelection;
    selection->get_selection_count = selectionCountOf;
    selection->is_child_selected = isChildSelected;
}

// Action: "press" opens a combo box's list, "click" clicks a button.
gboolean doAction(AtkAction* action, gint i) {
    Accessible* a = self(action);
    // Each object with this interface has exactly one action, number 0, and the host decides from
    // the node what it does.
    if (i != 0 || nodeOf(action) == nullptr) return FALSE;
    a->tree->host().act(a->window, a->node);
    return TRUE;
}

gint actionCount(AtkAction*) { return 1; }

const gchar* actionName(AtkAction* action, gint i) {
    const Node* node = nodeOf(action);
    // The pointer goes into the model's own string and is borrowed: it holds only as long as the
    // model keeps that text unchanged.
    return node != nullptr && i == 0 ? node->action.c_str() : nullptr;
}

const gchar* actionDescription(AtkAction*, gint) { return ""; }

void actionInit(gpointer iface, gpointer) {
    auto* action = static_cast<AtkActionIface*>(iface);
    action->do_action = doAction;
    action->get_n_actions = actionCount;
    action->get_name = actionName;
    action->get_localized_name = actionName;
    action->get_description = actionDescription;
}

// Image: the strip, described by its name.
const gchar* imageDescription(AtkImage* image) {
    const Node* node = nodeOf(image);
    return node != nullptr ? node->name.c_str() : nullptr;
}

void imageSize(AtkImage* image, gint* width, gint* height) {
    const gui::a11y::Extents e = extentsOf(image);
    if (width != nullptr) *width = e.width;
    if (height != nullptr) *height = e.height;
}

void imagePosition(AtkImage* image, gint* x, gint* y, AtkCoordType type) {
    getExtents(ATK_COMPONENT(image), x, y, nullptr, nullptr, type);
}

void imageInit(gpointer iface, gpointer) {
    auto* image = static_cast<AtkImageIface*>(iface);
    image->get_image_description = imageDescription;
    image->get_image_size = imageSize;
    image->get_image_position = imagePosition;
}

// Registers the type for a set of interfaces on first use and keeps it, since GObject refuses to
// register one name twice. A push button, with Action alone, gets "TkrowsAccessible4" and shares
// it with combo boxes.
GType typeFor(unsigned interfaces) {
    static GType types[32] = {};
    if (types[interfaces] != 0) return types[interfaces];
    const GTypeInfo info{sizeof(AccessibleClass), nullptr, nullptr, classInit, nullptr, nullptr,
                         sizeof(Accessible),      0,       nullptr,  nullptr};
    const std::string name = "TkrowsAccessible" + std::to_string(interfaces);
    const GType type = g_type_register_static(ATK_TYPE_OBJECT, name.c_str(), &info, GTypeFlags{});
    const GInterfaceInfo component{componentInit, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
    if ((interfaces & Text) != 0) {
        const GInterfaceInfo text{textInit, nullptr, nullptr};
        g_type_add_interface_static(type, ATK_TYPE_TEXT, &text);
    }
    if ((interfaces & Selection) != 0) {
        const GInterfaceInfo selection{selectionInit, nullptr, nullptr};
        g_type_add_interface_static(type, ATK_TYPE_SELECTION, &selection);
    }
    if ((interfaces & Action) != 0) {
        const GInterfaceInfo action{actionInit, nullptr, nullptr};
        g_type_add_interface_static(type, ATK_TYPE_ACTION, &action);
    }
    if ((interfaces & Image) != 0) {
        const GInterfaceInfo image{imageInit, nullptr, nullptr};
        g_type_add_interface_static(type, ATK_TYPE_IMAGE, &image);
    }
    if ((interfaces & Window) != 0) {
        // Nothing to fill in: the interface is added so that the frame's type has the "activate"
        // and "deactivate" signals that stateChanged emits.
        const GInterfaceInfo window{nullptr, nullptr, nullptr};
        g_type_add_interface_static(type, ATK_TYPE_WINDOW, &window);
    }
    types[interfaces] = type;
    return type;
}

AtkObject* newAccessible(Tree* tree, std::size_t window, int node, Role role, const std::string& name,
                         const std::string& description) {
    auto* object = ATK_OBJECT(g_object_new(typeFor(interfacesOf(role)), nullptr));
    Accessible* a = self(object);
    // These three come before the ATK setters below, because a setter may notify, and whoever
    // listens may query the object straight away.
    a->tree = tree;
    a->window = window;
    a->node = node;
    atk_object_set_role(object, atkRoleOf(role));
    atk_object_set_name(object, name.c_str());
    // Set before any change, so that the first change is announced.
    atk_object_set_description(object, description.c_str());
    return object;
}

// ---- the root, as the bridge asks ATK for it ----

AtkObject* getRoot() { return theTree != nullptr ? theTree->application() : nullptr; }
const gchar* toolkitName() { return "Tk"; }
// toolkitVersion returns a pointer into this string, so it lives at file scope and is filled
// before the bridge starts.
std::string theToolkitVersion;
const gchar* toolkitVersion() { return theToolkitVersion.c_str(); }

void Tree::makeObjects() {
    // Starts after the windows already done, so repeated calls are harmless: with two windows made
    // and three in the host, only window 2 is built. Windows are only ever added here.
    for (std::size_t w = objects_.size(); w < host_.windowCount(); ++w) {
        Model& model = host_.model(w);
        listeners_.push_back(std::make_unique<WindowListener>(*this, w));
        // The model keeps a raw pointer. The listener sits behind a unique_ptr, so it stays in
        // place when listeners_ grows.
        model.listener = listeners_.back().get();
        std::vector<AtkObject*> objects;
        // Objects are pushed in node order, so that the node's index in the model is also its
        // index in objects_.
        for (std::size_t n = 0; n < model.nodes.size(); ++n) {
            const Node& node = model.nodes[n];
            objects.push_back(newAccessible(this, w, static_cast<int>(n), node.role, node.name, node.description));
        }
        objects_.push_back(std::move(objects));
        // Emitted only after the window is in objects_, so a client that asks for the new child at
        // once finds it.
        g_signal_emit_by_name(application_, "children-changed::add", static_cast<guint>(w),
                              objects_.back()[gui::a11y::Model::kFrame]);
    }
}

bool Tree::start(std::string& error) {
    theTree = this;
    // The class reference is never given back, which keeps the class, and the three functions set
    // on it, in place.
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = getRoot;
    util->get_toolkit_name = toolkitName;
    util->get_toolkit_version = toolkitVersion;
    // Made before makeObjects, which emits its signals on this object.
    application_ = newAccessible(this, kApplicationWindow, gui::a11y::Model::kApplication, Role::Application,
                                 applicationName_, "");
    makeObjects();
    // GLib wants the calling thread to own the context for the prepare, query, check and dispatch
    // calls made later, so those must come from the thread that runs start().
    acquired_ = g_main_context_acquire(g_main_context_default()) != FALSE;
    // Last of all, because the bridge asks ATK for the root while it starts; by now getRoot has a
    // complete tree to return.
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        error = "the AT-SPI bridge did not start";
        return false;
    }
    return true;
}

// The first half of a GLib main loop turn. It appends GLib's descriptors to the program's list and
// returns the longest wait in milliseconds, where -1 means no limit and 0 means that something is
// ready now.
int Tree::prepare(std::vector<pollfd>& fds) {
    GMainContext* context = g_main_context_default();
    g_main_context_prepare(context, &maxPriority_);
    gint timeout = -1;
    if (gfds_.empty()) gfds_.resize(8);
    // The query returns how many entries it needs, which may be more than it was given room for.
    // With 8 slots and 11 needed it returns 11, the buffer grows to 11 and the query is repeated;
    // otherwise some descriptors would go unwatched.
    while ((gfdCount_ = g_main_context_query(context, maxPriority_, &timeout, gfds_.data(),
                                             static_cast<gint>(gfds_.size()))) > static_cast<gint>(gfds_.size()))
        gfds_.resize(static_cast<std::size_t>(gfdCount_));
    for (gint i = 0; i < gfdCount_; ++i) {
        const GPollFD& g = gfds_[static_cast<std::size_t>(i)];
        fds.push_back(pollfd{g.fd, static_cast<short>(g.events), 0});
    }
    return timeout;
}

// The second half of the turn, to follow a prepare. The span must hold the entries prepare
// appended, in the same order, because results are matched by position alone.
void Tree::dispatch(std::span<pollfd> fds) {
    GMainContext* context = g_main_context_default();
    for (gint i = 0; i < gfdCount_ && static_cast<std::size_t>(i) < fds.size(); ++i)
        gfds_[static_cast<std::size_t>(i)].revents = static_cast<gushort>(fds[static_cast<std::size_t>(i)].revents);
    // Worth calling even if no descriptor fired: the check also finds timers that have run out. It
    // needs the priority and the entries from the same prepare.
    if (g_main_context_check(context, maxPriority_, gfds_.data(), gfdCount_)) g_main_context_dispatch(context);
}

}  // namespace

// Unmangled and exported, so that it can be looked up by name in the loaded module. The host must
// not be null and must outlive the tree, whose destructor still uses it; the other pointers may be
// null. The caller owns the tree returned.
extern "C" __attribute__((visibility("default"))) gui::a11y::TreeBridge* tkrows_start_tree(
    gui::a11y::TreeHost* host, const char* busAddress, const char* applicationName, const char* toolkitVersion,
    std::string* error) {
    (void)busAddress;  // the bridge takes it from AT_SPI_BUS_ADDRESS, which the program sets around this call
    if (theTree != nullptr) {
        if (error != nullptr) *error = "the accessibility tree was already started";
        return nullptr;
    }
    theToolkitVersion = toolkitVersion != nullptr ? toolkitVersion : "";
    auto tree = std::make_unique<Tree>(*host, applicationName != nullptr ? applicationName : "");
    std::string reason;
    // On failure the unique_ptr destroys the tree on return, which detaches the listeners from the
    // models and releases the main context.
    if (!tree->start(reason)) {
        if (error != nullptr) *error = reason;
        theTree = nullptr;
        return nullptr;
    }
    return tree.release();
}
