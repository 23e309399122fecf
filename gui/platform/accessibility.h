#pragma once
// Screen readers: the platform's side of every window's accessible model
// (gui/a11y). It costs nothing until an assistive technology listens. On X11
// (x11/atspi/), after the first paint and only when a session bus is named, a
// small plugin follows the session's accessibility status; once it says an
// assistive technology is on, a second plugin puts every window's tree on the
// AT-SPI bus. No thread, no bus is started for either.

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
