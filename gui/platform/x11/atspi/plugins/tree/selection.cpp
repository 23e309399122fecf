/*
 * Maps ATK's selection calls onto the one selected index a node holds. Queries read that index,
 * while a change goes to the host and leaves the node untouched here.
 */
#include "gui/platform/x11/atspi/plugins/tree/accessible.h"

#include "gui/platform/x11/atspi/plugins/tree/tree.h"

namespace gui::platform::atk {

using a11y::Node;

// Selection: the visible tab of a page tab list, the chosen entry of a list.
namespace {

gboolean addSelection(AtkSelection* selection, gint i) {
    Accessible* a = self(selection);
    const Node* node = nodeOf(selection);
    if (node == nullptr || i < 0 || static_cast<std::size_t>(i) >= node->children.size()) return FALSE;
    a->tree->host().select(a->window, a->node, i);
    // TRUE says that the index was valid and the request was passed on, not that the selection has
    // changed.
    return TRUE;
}

// Refused: an empty selection cannot be asked for through this interface.
gboolean clearSelection(AtkSelection*) { return FALSE; }

// Here i counts selected children, not all children. With selected = 3, index 0 gives children[3]
// and index 1 gives nullptr. The caller owns the returned reference.
AtkObject* refSelection(AtkSelection* selection, gint i) {
    Accessible* a = self(selection);
    const Node* node = nodeOf(selection);
    if (node == nullptr || i != 0 || node->selected < 0 || static_cast<std::size_t>(node->selected) >= node->children.size())
        return nullptr;
    AtkObject* child = a->tree->objectOf(a->window, node->children[static_cast<std::size_t>(node->selected)]);
    return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint selectionCountOf(AtkSelection* selection) {
    const Node* node = nodeOf(selection);
    return node != nullptr && node->selected >= 0 ? 1 : 0;
}

// Here i is a position among all children, unlike in refSelection.
gboolean isChildSelected(AtkSelection* selection, gint i) {
    const Node* node = nodeOf(selection);
    return node != nullptr && node->selected == i ? TRUE : FALSE;
}

}  // namespace

void selectionInit(gpointer iface, gpointer) {
    auto* selection = static_cast<AtkSelectionIface*>(iface);
    selection->add_selection = addSelection;
    selection->clear_selection = clearSelection;
    selection->ref_selection = refSelection;
    selection->get_selection_count = selectionCountOf;
    selection->is_child_selected = isChildSelected;
}

}  // namespace gui::platform::atk
