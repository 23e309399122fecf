#pragma once
// Keys typed while a selector's list opens. ttk opens it in steps (its
// toplevel mapped, then the grab taken, then the focus moved into its list
// box), and a key that comes between them reaches a window that drops it:
// behind a screen reader's key listener, a key typed 50 ms after the one
// that opened the list often did. From the opening until the list box has
// the focus and is on screen (a second at most), keys are held, then given
// in order to whichever window has the focus: the list box first, the
// selector again once a held Return or Escape has closed the list.

#include <string>

#include "gui/interp.h"

namespace gui {

// A selector's list, whose list box is `listbox`, is about to open.
void holdKeysWhileListOpens(Interp& interp, const std::string& listbox);

}  // namespace gui
