#pragma once
// What a window manager reads to tell a window apart: its class, its icons,
// the process behind it and a title every X client decodes alike.

#include <string>
#include <string_view>

#include "gui/elements.h"
#include "gui/interp.h"
#include "gui/window_state.h"

namespace gui {

// Tk takes the WM_CLASS instance from the toplevel's own name, so a window
// with an identity is named after it: ".direnc" for the instance "direnc",
// numbered while another window holds that name. Throws Error for an
// instance Tk cannot use as a name.
std::string toplevelPathFor(Interp& interp, const WindowIdentity& identity);

// Before the window manager sees the window, so it finds them as it takes
// the window on: the icons in _NET_WM_ICON (every PNG decoded, its pixels
// copied, then freed again), _NET_WM_PID, WM_CLIENT_MACHINE, and the title in
// WM_NAME.
// Tk stores the title there as raw UTF-8 labelled STRING (Latin-1), so other
// clients would show "Ã§" for "ç"; it is replaced by STRING where the title
// fits Latin-1 and COMPOUND_TEXT otherwise. _NET_WM_NAME keeps Tk's UTF-8.
// Throws Error for icon bytes the toolkit cannot read.
void announceWindow(Interp& interp, WindowState& window, const WindowSpec& layout);

}  // namespace gui
