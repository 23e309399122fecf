#pragma once
// What screen readers read of one window, copied from its accessible model
// on Tk's thread and read on any thread: Windows calls the providers on its
// own threads, which may never call Tcl nor see the model change under them.

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "gui/a11y/model.h"

namespace gui::platform::win32 {

struct SnapshotNode {
    a11y::Role role = a11y::Role::Filler;
    std::wstring name;
    std::wstring description;
    std::wstring value;  // combo box: its chosen entry
    unsigned states = 0;
    int parent = a11y::kNoNode;
    std::vector<int> children;
    int selected = a11y::kNoNode;  // page tab list, list: the selected child's node
    bool hasAction = false;
    RECT rect{};  // screen pixels; empty when not on screen
};

struct Snapshot {
    std::vector<SnapshotNode> nodes;
    int focused = a11y::kNoNode;

    bool has(int node) const { return node >= 0 && static_cast<std::size_t>(node) < nodes.size(); }
    const SnapshotNode& at(int node) const { return nodes[static_cast<std::size_t>(node)]; }
    bool showing(int node) const { return has(node) && (at(node).states & a11y::Showing) != 0; }
    int indexInParent(int node) const;
    // The deepest node on screen under the point, from `from` down; kNoNode outside it.
    int nodeAt(int from, POINT point) const;
};

// Where on screen a node of the model is, asked on Tk's thread.
using ExtentsOf = std::function<a11y::Extents(int node)>;

Snapshot snapshotOf(const a11y::Model& model, const ExtentsOf& extents);

// An action a screen reader asked for, done later on Tk's thread: `child`
// >= 0 selects that child of `node`, kFocus moves the keyboard's focus to
// it, else `node` is acted on as if clicked.
struct Action {
    static constexpr int kFocus = -2;
    int node = a11y::kNoNode;
    int child = -1;
};

// The action that gives the node the keyboard's focus; false when the node
// cannot take it (not focusable, or not on screen).
bool focusOf(const Snapshot& snapshot, int node, Action* action);

// The action that does what a click on the node does: a tab is chosen
// through its tab list; false when the node has none.
bool clickOf(const Snapshot& snapshot, int node, Action* action);

// The snapshot shared by every provider object of one window, and the way
// back to Tk's thread. Disconnected when the window goes: every object still
// held by a screen reader then answers that its element is gone.
class AccessibleTree {
public:
    // `post` hands an action to Tk's thread; it is called on any thread.
    AccessibleTree(HWND window, std::function<void(const Action&)> post);

    std::shared_ptr<const Snapshot> current() const;
    void replace(Snapshot snapshot);
    bool connected() const;
    void disconnect();
    // False once disconnected.
    bool post(const Action& action) const;
    HWND window() const { return window_; }

private:
    const HWND window_;
    const std::function<void(const Action&)> post_;
    mutable std::mutex mutex_;
    std::shared_ptr<const Snapshot> snapshot_;
    bool connected_ = true;
};

}  // namespace gui::platform::win32
