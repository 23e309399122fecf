#include "gui/platform/x11/atspi/plugins/tree/accessible.h"

#include "gui/platform/x11/atspi/plugins/tree/tree.h"

namespace gui::platform::atk {

using a11y::Model;
using a11y::Node;
using a11y::Role;

// Component: the rectangle the program's widget has on screen.
void getExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
    a11y::Extents e = extentsOf(component);
    Accessible* a = self(component);
    if (type == ATK_XY_WINDOW && a->window != kApplicationWindow) {
        const a11y::Extents frame = a->tree->host().extents(a->window, a11y::Model::kFrame);
        e.x -= frame.x;
        e.y -= frame.y;
    }
    if (x != nullptr) *x = e.x;
    if (y != nullptr) *y = e.y;
    if (width != nullptr) *width = e.width;
    if (height != nullptr) *height = e.height;
}

namespace {

AtkLayer getLayer(AtkComponent* component) {
    const Node* node = nodeOf(component);
    return node != nullptr && node->role == Role::Frame ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

bool containsPoint(const a11y::Extents& e, gint x, gint y) {
    return e.width > 0 && e.height > 0 && x >= e.x && y >= e.y && x < e.x + e.width && y < e.y + e.height;
}

// Whether a showing node, or anything showing inside it, lies under the point
// (screen coordinates): a page tab's own rectangle is its heading, its page
// lies below it.
bool holdsPoint(Accessible* a, int node, gint x, gint y) {
    const Node* n = a->tree->nodeOf(a->window, node);
    if (n == nullptr || (n->states & a11y::Showing) == 0) return false;
    if (containsPoint(a->tree->host().extents(a->window, node), x, y)) return true;
    if (n->role != Role::PageTab) return false;
    for (const int child : n->children)
        if (holdsPoint(a, child, x, y)) return true;
    return false;
}

// The child under a point: only what is showing, so never a page not shown
// nor an entry of a closed list.
AtkObject* refAccessibleAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType type) {
    Accessible* a = self(component);
    if (a->window == kApplicationWindow) return nullptr;
    const Node* node = nodeOf(component);
    if (node == nullptr) return nullptr;
    if (type == ATK_XY_WINDOW) {
        const a11y::Extents frame = a->tree->host().extents(a->window, a11y::Model::kFrame);
        x += frame.x;
        y += frame.y;
    }
    for (const int child : node->children) {
        if (!holdsPoint(a, child, x, y)) continue;
        AtkObject* object = a->tree->objectOf(a->window, child);
        return object != nullptr ? ATK_OBJECT(g_object_ref(object)) : nullptr;
    }
    return nullptr;
}

}  // namespace

void componentInit(gpointer iface, gpointer) {
    auto* component = static_cast<AtkComponentIface*>(iface);
    component->get_extents = getExtents;
    component->get_layer = getLayer;
    component->ref_accessible_at_point = refAccessibleAtPoint;
}

}  // namespace gui::platform::atk
