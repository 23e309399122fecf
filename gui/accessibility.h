#pragma once
// Every window's accessible side while assistive technologies listen: made at
// a window's read once the platform serves the models, kept until the
// toolkit goes.

namespace gui {

struct Interp;
struct WindowState;

// At every read of a painted window.
void serveAccessibility(Interp& interp, WindowState& window);

// Before the interpreter goes.
void stopAccessibility();

}  // namespace gui
