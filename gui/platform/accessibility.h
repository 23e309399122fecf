#pragma once
// Screen readers: the platform's side of every window's accessible model
// (gui/a11y). The layer's root (gui/accessibility.h) hands the back end its
// windows' models through AccessibleWindows; the back end serves them to the
// desktop's assistive technologies and sends their actions back. It costs
// nothing until an assistive technology listens.

#include <tk.h>

#include <cstddef>

#include "gui/a11y/model.h"

namespace gui::platform {

// The layer's windows as the back end sees them: models in creation order,
// each with its screen rectangles and actions.
class AccessibleWindows {
public:
    virtual ~AccessibleWindows() = default;
    // Gives every open window its accessible side; windows opened later get
    // theirs at their first read.
    virtual void attachAll() = 0;
    virtual std::size_t windowCount() const = 0;
    virtual a11y::Model& model(std::size_t window) = 0;
    // Screen rectangle of a node.
    virtual a11y::Extents extents(std::size_t window, int node) = 0;
    // Screen rectangle of a character of the text a combo box shows.
    virtual a11y::Extents characterExtents(std::size_t window, int node, int offset) = 0;
    // Performs the node's action, or selects child `child` of a page tab list
    // or list, later in the loop, as the user's own click or pick would.
    virtual void act(std::size_t window, int node) = 0;
    virtual void select(std::size_t window, int node, int child) = 0;
    // Moves the keyboard's focus to the node, later in the loop, as Tab does.
    virtual void focus(std::size_t window, int node) = 0;
    // Something outside Tk's sight changed: the next wait lets Tk settle first.
    virtual void changed() = 0;
};

// At every read of a painted window: starts following whether assistive
// technologies listen, the first time. `windows` lives until
// stopAccessibility().
void followAccessibility(AccessibleWindows& windows);

// Whether the windows' models are being served now (each window read then
// gets its accessible side).
bool accessibilityServed();

// A window got its accessible side, or lost it.
void accessibleWindowsChanged();

// Before a popup of the platform's own that holds the loop until it closes:
// what the models' listeners were told goes out to screen readers now.
void tellAccessibleChanges();

// A key pressed or released in one of the windows, before the window acts on
// it: true when an assistive technology kept it for itself.
bool offerKey(const XKeyEvent& key);

// Before the interpreter goes: stops following and serving. The windows'
// accessible sides are closed afterwards.
void stopAccessibility();

}  // namespace gui::platform
