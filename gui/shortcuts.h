#pragma once
// Key sequences bound on a whole window.

#include <vector>

#include "gui/elements.h"
#include "gui/interp.h"
#include "gui/window_state.h"

namespace gui {

// Binds each shortcut on the toplevel, whose tag every widget inside it
// carries, so the key works wherever the focus is. Throws Error for a key
// sequence the toolkit rejects.
void bindShortcuts(Interp& interp, const WindowState& window, const std::vector<Shortcut>& shortcuts);

}  // namespace gui
