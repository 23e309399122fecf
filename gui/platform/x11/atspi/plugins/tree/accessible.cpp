/*
 * Defines the GObject types behind the accessible objects and the functions through which ATK
 * walks the object tree. newAccessible gets a type from typeFor according to the role's
 * interfaces, then stores the tree, window and node number in the new object. Apart from role,
 * name and description, what ATK asks is answered by looking the node up again, so a lookup may
 * give nullptr and each user of nodeOf here has an answer for that. The application object has no
 * window index, so the functions for parent, children, index and extents test for it first.
 */
#include "gui/platform/x11/atspi/plugins/tree/accessible.h"

#include <string>

#include "gui/platform/x11/atspi/plugins/tree/object_kinds.h"
#include "gui/platform/x11/atspi/plugins/tree/tree.h"

namespace gui::platform::atk {
namespace {

using a11y::Model;
using a11y::Node;
using a11y::Role;

// Adds no class members; it supplies the class size for typeFor. The parent class has to come
// first, because GObject and ATK treat a pointer to this struct as an AtkObjectClass.
struct AccessibleClass {
    AtkObjectClass parent;
};

// The returned parent is borrowed, as ATK expects of get_parent, so no reference is added, unlike
// in refChild.
AtkObject* getParent(AtkObject* object) {
    Accessible* a = self(object);
    if (a->window == kApplicationWindow) return nullptr;
    const Node* node = nodeOf(object);
    if (node == nullptr) return nullptr;
    if (node->parent == a11y::Model::kApplication || a->node == a11y::Model::kFrame) return a->tree->application();
    return a->tree->objectOf(a->window, node->parent);
}

gint getNChildren(AtkObject* object) {
    Accessible* a = self(object);
    if (a->window == kApplicationWindow) return static_cast<gint>(a->tree->windowCount());
    const Node* node = nodeOf(object);
    return node != nullptr ? static_cast<gint>(node->children.size()) : 0;
}

// The caller owns the reference it gets. objectOf's pointer is therefore passed through
// g_object_ref, and an index past a node's children gives nullptr.
AtkObject* refChild(AtkObject* object, gint i) {
    Accessible* a = self(object);
    AtkObject* child = nullptr;
    if (a->window == kApplicationWindow) {
        // The application's children are the frames, and a child's index is its window index:
        // child 2 is the frame of window 2, for which getIndexInParent answers 2 again.
        child = a->tree->objectOf(static_cast<std::size_t>(i), a11y::Model::kFrame);
    } else if (const Node* node = nodeOf(object); node != nullptr && i >= 0 &&
                                                  static_cast<std::size_t>(i) < node->children.size()) {
        child = a->tree->objectOf(a->window, node->children[static_cast<std::size_t>(i)]);
    }
    return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint getIndexInParent(AtkObject* object) {
    Accessible* a = self(object);
    if (a->window == kApplicationWindow) return -1;
    if (a->node == a11y::Model::kFrame) return static_cast<gint>(a->window);
    return a->tree->host().model(a->window).indexInParent(a->node);
}

AtkStateSet* refStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const Node* node = nodeOf(object);
    if (node == nullptr) return set;
    // Goes through the whole table without stopping at a match, since one model state may stand
    // for several ATK states: Enabled sets both ENABLED and SENSITIVE.
    for (const auto& m : kStates)
        if ((node->states & m.state) != 0) atk_state_set_add_state(set, m.atk);
    return set;
}

AtkRelationSet* refRelationSet(AtkObject* object) {
    AtkRelationSet* set = atk_relation_set_new();
    Accessible* a = self(object);
    const Node* node = nodeOf(object);
    if (node == nullptr) return set;
    // A target without an object is left out, so the set holds only relations that lead somewhere.
    auto add = [&](int target, AtkRelationType type) {
        AtkObject* other = a->tree->objectOf(a->window, target);
        if (other != nullptr) atk_relation_set_add_relation_by_type(set, type, other);
    };
    if (node->labelledBy != a11y::kNoNode) add(node->labelledBy, ATK_RELATION_LABELLED_BY);
    if (node->labelFor != a11y::kNoNode) add(node->labelFor, ATK_RELATION_LABEL_FOR);
    for (const int target : node->flowsTo) add(target, ATK_RELATION_FLOWS_TO);
    for (const int source : node->flowsFrom) add(source, ATK_RELATION_FLOWS_FROM);
    return set;
}

AtkAttributeSet* getAttributes(AtkObject*) {
    // The caller frees the set with atk_attribute_set_free, which calls g_free on the entry and
    // both strings, so all three must come from GLib's allocator. A string literal here would
    // break that.
    auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attribute->name = g_strdup("toolkit");
    attribute->value = g_strdup("Tk");
    return g_slist_append(nullptr, attribute);
}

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


// The interfaces a type may carry, each with the ATK type and the functions
// that fill it in; Component on every object.
struct InterfaceEntry {
    unsigned bit;  // 0: every object
    GType (*type)();
    // nullptr leaves the interface without functions of ours, as for Window.
    GInterfaceInitFunc init;
};

const InterfaceEntry kInterfaces[] = {
    {0, atk_component_get_type, componentInit},
    {Text, atk_text_get_type, textInit},
    {Selection, atk_selection_get_type, selectionInit},
    {Action, atk_action_get_type, actionInit},
    {Image, atk_image_get_type, imageInit},
    {Window, atk_window_get_type, nullptr},
};

GType typeFor(unsigned interfaces) {
    // Indexed by the interface mask itself. The five bits of Interface give masks 0 to 31, so a
    // sixth bit needs a larger array. A combo box has Action | Text = 4 + 1 = 5: its type sits in
    // types[5], is named TkrowsAccessible5 and carries Component, Text and Action.
    static GType types[32] = {};
    if (types[interfaces] != 0) return types[interfaces];
    const GTypeInfo info{sizeof(AccessibleClass), nullptr, nullptr, classInit, nullptr, nullptr,
                         sizeof(Accessible),      0,       nullptr,  nullptr};
    const std::string name = "TkrowsAccessible" + std::to_string(interfaces);
    const GType type = g_type_register_static(ATK_TYPE_OBJECT, name.c_str(), &info, GTypeFlags{});
    for (const InterfaceEntry& entry : kInterfaces) {
        if (entry.bit != 0 && (interfaces & entry.bit) == 0) continue;
        const GInterfaceInfo implementation{entry.init, nullptr, nullptr};
        // Interfaces must be added before the first object is made, as GObject refuses them once
        // the class is initialised.
        g_type_add_interface_static(type, entry.type(), &implementation);
    }
    types[interfaces] = type;
    return type;
}

}  // namespace

const Node* nodeOf(gpointer object) {
    Accessible* a = self(object);
    // GObject zeroes a new instance, so tree is nullptr until newAccessible sets it.
    return a->tree != nullptr ? a->tree->nodeOf(*a) : nullptr;
}

a11y::Extents extentsOf(gpointer object) {
    Accessible* a = self(object);
    if (a->window == kApplicationWindow) return {};
    return a->tree->host().extents(a->window, a->node);
}

AtkObject* newAccessible(Tree* tree, std::size_t window, int node, Role role, const std::string& name,
                         const std::string& description) {
    const ObjectKind* kind = kindOf(role);
    // A role missing from kObjectKinds still gets an object, with Component alone and
    // ATK_ROLE_UNKNOWN.
    auto* object = ATK_OBJECT(g_object_new(typeFor(kind != nullptr ? kind->interfaces : 0), nullptr));
    Accessible* a = self(object);
    a->tree = tree;
    a->window = window;
    a->node = node;
    atk_object_set_role(object, kind != nullptr ? kind->atkRole : ATK_ROLE_UNKNOWN);
    atk_object_set_name(object, name.c_str());
    // Set before any change, so that the first change is announced.
    atk_object_set_description(object, description.c_str());
    return object;
}

}  // namespace gui::platform::atk
