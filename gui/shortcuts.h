#pragma once
// Key sequences bound on a whole window.

#include <string>
#include <string_view>
#include <vector>

#include "gui/elements.h"
#include "gui/interp.h"
#include "gui/window_state.h"

namespace gui {

// Binds each shortcut on the toplevel, whose tag every widget inside it
// carries, so the key works wherever the focus is; and on the window's popup
// tag, which its selectors' lists and its label menus take when they are
// made (see carryShortcuts). Throws Error for a key sequence the toolkit
// rejects.
void bindShortcuts(Interp& interp, const WindowState& window, const std::vector<Shortcut>& shortcuts);

// Gives a popup of the window (a selector's list, a label's menu), which is
// a toplevel of its own and so lacks the window's tag, the window's shortcuts:
// there a shortcut closes the popup first.
void carryShortcuts(Interp& interp, const WindowState& window, std::string_view popupWidget);

}  // namespace gui
