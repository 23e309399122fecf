#pragma once
// Where the keyboard focus starts in a new window.

namespace gui {
struct Interp;
struct WindowState;

// On the first selector a user sees (in the first tab of a tab group), so Tab
// and Ctrl+Tab work from the first key and a screen reader has something to
// say; nowhere when there is none.
void focusFirstSelector(Interp& interp, const WindowState& window);

}  // namespace gui
