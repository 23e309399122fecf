/*
 * Turns change notifications from the accessibility model into WinEvents and holds them until take
 * is called with a snapshot. Handlers queue an event and run the changed callback, which tells the
 * owner that something is waiting; some state changes run the callback alone. take empties the
 * queue and returns the events in order, without duplicates and without shows or hides that a
 * parent's event already covers.
 */
#include "gui/platform/win32/win_events.h"

#include <algorithm>
#include <utility>

namespace gui::platform::win32 {

using a11y::Role;

WinEventQueue::WinEventQueue(const a11y::Model& model, std::function<void()> changed)
    : model_(model), changed_(std::move(changed)) {}

void WinEventQueue::queue(DWORD event, int node) {
    pending_.push_back({event, node});
    if (changed_) changed_();
}

std::vector<WinEvent> WinEventQueue::take(const Snapshot& snapshot) {
    std::vector<WinEvent> batch = std::exchange(pending_, {});
    heldForRead_ = false;
    std::vector<WinEvent> out;
    const auto shownOrHidden = [&](DWORD event, int node) {
        return std::find(batch.begin(), batch.end(), WinEvent{event, node}) != batch.end();
    };
    for (const WinEvent& e : batch) {
        if (std::find(out.begin(), out.end(), e) != out.end()) continue;
        // If nodes 4, 5 and 6 are nested and all shown, only the event for 4 remains. The parent
        // is looked up in the full batch, not in the output, so 6 is dropped even though 5 was
        // dropped too.
        if ((e.event == EVENT_OBJECT_SHOW || e.event == EVENT_OBJECT_HIDE) && snapshot.has(e.node) &&
            shownOrHidden(e.event, snapshot.at(e.node).parent))
            continue;
        out.push_back(e);
    }
    return out;
}

void WinEventQueue::nameChanged(int node) { queue(EVENT_OBJECT_NAMECHANGE, node); }

void WinEventQueue::descriptionChanged(int node) { queue(EVENT_OBJECT_DESCRIPTIONCHANGE, node); }

// A label's name is its text.
void WinEventQueue::textChanged(int node, const std::string&) { queue(EVENT_OBJECT_NAMECHANGE, node); }

void WinEventQueue::stateChanged(int node, a11y::State state, bool on) {
    if (state == a11y::Showing) {
        queue(on ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, node);
    } else if (state == a11y::Expanded) {
        queue(EVENT_OBJECT_STATECHANGE, node);
    } else if (changed_) {
        // Focused and Selected are told as focus and selection; the rest
        // is read from the snapshot.
        changed_();
    }
}

void WinEventQueue::selectionChanged(int node) {
    const a11y::Node& n = model_.nodes.at(static_cast<std::size_t>(node));
    // The model keeps a position: with children {7, 8, 9}, selected 1 gives node 8. A negative or
    // too large position gives kNoNode.
    const int selected = n.selected >= 0 && static_cast<std::size_t>(n.selected) < n.children.size()
                             ? n.children[static_cast<std::size_t>(n.selected)]
                             : a11y::kNoNode;
    if (n.role == Role::List) {
        // A combo box's list: its chosen entry is the combo box's value.
        heldForRead_ = true;
        queue(EVENT_OBJECT_VALUECHANGE, n.parent);
        // The entry itself is announced only while the list is showing; otherwise the value change
        // is enough.
        if (selected != a11y::kNoNode && (n.states & a11y::Showing) != 0) queue(EVENT_OBJECT_SELECTION, selected);
        return;
    }
    if (selected != a11y::kNoNode) queue(EVENT_OBJECT_SELECTION, selected);
}

void WinEventQueue::focused(int node) { queue(EVENT_OBJECT_FOCUS, node); }

// A context menu opens or closes as Windows' own popup menus tell it.
void WinEventQueue::childrenChanged(int, int child, int, bool added) {
    // On removal too, the child's entry must still be in the model with its role and parent, as
    // both are read from it.
    if (model_.nodes.at(static_cast<std::size_t>(child)).role == Role::Menu) {
        queue(added ? EVENT_SYSTEM_MENUPOPUPSTART : EVENT_SYSTEM_MENUPOPUPEND, child);
    } else {
        queue(EVENT_OBJECT_REORDER, model_.nodes.at(static_cast<std::size_t>(child)).parent);
    }
}

}  // namespace gui::platform::win32
