#pragma once
// Screen readers, in two stages that cost nothing until they are needed.
// After the first paint, and only when a session bus is named, a small plugin
// follows the session's accessibility status. Once it says an assistive
// technology is on, a second plugin puts every window's tree on the
// accessibility bus. No thread, no bus is started for either.

namespace gui {
struct Interp;
struct WindowState;
}  // namespace gui

namespace gui::a11y {

// At every read of a window, once it is painted: starts following the status
// the first time, and gives the window its tree when one is wanted.
void onRead(Interp& interp, WindowState& window);

// Before the interpreter goes: stops following the status and the tree.
void shutdown();

}  // namespace gui::a11y
