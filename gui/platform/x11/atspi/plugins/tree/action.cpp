#include "gui/platform/x11/atspi/plugins/tree/accessible.h"

#include "gui/platform/x11/atspi/plugins/tree/tree.h"

namespace gui::platform::atk {

using a11y::Node;

// Action: "press" opens a combo box's list, "click" clicks a button or a menu entry.
namespace {

gboolean doAction(AtkAction* action, gint i) {
    Accessible* a = self(action);
    const Node* node = nodeOf(action);
    // Nothing a user could not do: a selector on a page not shown stays shut.
    if (i != 0 || node == nullptr || (node->states & a11y::Showing) == 0) return FALSE;
    a->tree->host().act(a->window, a->node);
    return TRUE;
}

gint actionCount(AtkAction*) { return 1; }

const gchar* actionName(AtkAction* action, gint i) {
    const Node* node = nodeOf(action);
    return node != nullptr && i == 0 ? node->action.c_str() : nullptr;
}

const gchar* actionDescription(AtkAction*, gint) { return ""; }

}  // namespace

void actionInit(gpointer iface, gpointer) {
    auto* action = static_cast<AtkActionIface*>(iface);
    action->do_action = doAction;
    action->get_n_actions = actionCount;
    action->get_name = actionName;
    action->get_localized_name = actionName;
    action->get_description = actionDescription;
}

}  // namespace gui::platform::atk
