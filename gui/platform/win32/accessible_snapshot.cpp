/*
 * Copies a window's accessible model into a plain snapshot and answers questions about it:
 * position among siblings, the node under a point, the action for a click or focus. AccessibleTree
 * holds the current snapshot behind a mutex. Each replacement swaps a shared pointer, so a reader
 * keeps a consistent copy for as long as it holds the one it got.
 */
#include "gui/platform/win32/accessible_snapshot.h"

#include <utility>

#include "gui/platform/win32/utf16.h"

namespace gui::platform::win32 {

using a11y::kNoNode;
using a11y::Role;

// Zero-based; -1 for an unknown node, or one without a parent.
int Snapshot::indexInParent(int node) const {
    if (!has(node) || !has(at(node).parent)) return -1;
    const std::vector<int>& siblings = at(at(node).parent).children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == node) return static_cast<int>(i);
    return -1;
}

int Snapshot::nodeAt(int from, POINT point) const {
    // The frame is searched even when it is not marked as showing, or nothing below it could be
    // hit.
    if (!showing(from) && from != a11y::Model::kFrame) return kNoNode;
    const RECT& r = at(from).rect;
    // Right and bottom edges are outside: with left 10 and right 20, x = 19 hits and x = 20 does
    // not.
    const bool inside = point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
    // An open list lies outside its combo box: children are asked first.
    const std::vector<int>& children = at(from).children;
    // Last child first, so where siblings overlap the later one wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (const int hit = nodeAt(*it, point); hit != kNoNode) return hit;
    return inside ? from : kNoNode;
}

Snapshot snapshotOf(const a11y::Model& model, const ExtentsOf& extents) {
    Snapshot snapshot;
    // Nodes keep their model index, so parent and child numbers can be copied unchanged.
    snapshot.nodes.resize(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const a11y::Node& node = model.nodes[i];
        SnapshotNode& out = snapshot.nodes[i];
        out.role = node.role;
        out.name = wideOf(node.name);
        out.description = wideOf(node.description);
        out.states = node.states;
        out.parent = node.parent;
        out.children = node.children;
        out.hasAction = !node.action.empty() || node.role == Role::PageTab;
        // The model's selection is a position among the children; it is turned into a node index
        // here, and an out-of-range one is skipped.
        if (node.selected >= 0 && static_cast<std::size_t>(node.selected) < node.children.size())
            out.selected = node.children[static_cast<std::size_t>(node.selected)];
        if (i != a11y::Model::kApplication && ((node.states & a11y::Showing) != 0 || i == a11y::Model::kFrame)) {
            const a11y::Extents e = extents(static_cast<int>(i));
            if (e.width > 0 && e.height > 0) out.rect = {e.x, e.y, e.x + e.width, e.y + e.height};
        }
    }
    // A combo box's value is the entry chosen in its list.
    for (SnapshotNode& node : snapshot.nodes) {
        // Runs after the copying loop, since it needs the list's selection and the entry's name
        // already filled in.
        if (node.role != Role::ComboBox || node.children.empty()) continue;
        const SnapshotNode& list = snapshot.at(node.children.front());
        if (snapshot.has(list.selected)) node.value = snapshot.at(list.selected).name;
    }
    // Only while it holds the focus: not after the window lost the keyboard.
    if (snapshot.has(model.focusedNode()) && (snapshot.at(model.focusedNode()).states & a11y::Focused) != 0)
        snapshot.focused = model.focusedNode();
    return snapshot;
}

bool clickOf(const Snapshot& snapshot, int node, Action* action) {
    if (!snapshot.has(node) || !snapshot.at(node).hasAction) return false;
    const SnapshotNode& target = snapshot.at(node);
    switch (target.role) {
        // A tab is selected through its parent: the third tab of node 4 gives Action{4, 2}.
        case Role::PageTab: *action = Action{target.parent, snapshot.indexInParent(node)}; return true;
        case Role::PushButton:
        case Role::ComboBox:
        case Role::ListItem:
        case Role::MenuItem: *action = Action{node, -1}; return true;
        default: return false;
    }
}

bool focusOf(const Snapshot& snapshot, int node, Action* action) {
    if (!snapshot.showing(node) || (snapshot.at(node).states & a11y::Focusable) == 0) return false;
    *action = Action{node, Action::kFocus};
    return true;
}

// Starts with an empty snapshot, so current() has something to return before the first replace().
AccessibleTree::AccessibleTree(HWND window, std::function<void(const Action&)> post)
    : window_(window), post_(std::move(post)), snapshot_(std::make_shared<const Snapshot>()) {}

std::shared_ptr<const Snapshot> AccessibleTree::current() const {
    const std::lock_guard lock(mutex_);
    return snapshot_;
}

void AccessibleTree::replace(Snapshot snapshot) {
    auto fresh = std::make_shared<const Snapshot>(std::move(snapshot));
    const std::lock_guard lock(mutex_);
    // A snapshot that arrives after disconnect() is dropped.
    if (connected_) snapshot_ = std::move(fresh);
}

bool AccessibleTree::connected() const {
    const std::lock_guard lock(mutex_);
    return connected_;
}

void AccessibleTree::disconnect() {
    const std::lock_guard lock(mutex_);
    connected_ = false;
    snapshot_ = std::make_shared<const Snapshot>();
}

bool AccessibleTree::post(const Action& action) const {
    const std::lock_guard lock(mutex_);
    if (!connected_) return false;
    // Called with the lock held, so once disconnect() has returned no further action is posted.
    post_(action);
    return true;
}

}  // namespace gui::platform::win32
