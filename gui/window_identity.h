#pragma once
// What the desktop reads to tell a window apart: its class, its icons, the
// process behind it and its title. The platform back end writes what Tk
// leaves out.

#include <span>
#include <string>
#include <string_view>

#include "gui/elements.h"
#include "gui/interp.h"
#include "gui/window_state.h"

namespace gui {

// Tk takes the class instance from the toplevel's own name, so a window
// with an identity is named after it: ".viewer" for the instance "viewer",
// numbered while another window holds that name. Throws Error for an
// instance Tk cannot use as a name, and for an instance or class beyond
// ASCII, which the window class cannot carry as Tk writes it.
std::string toplevelPathFor(Interp& interp, const WindowIdentity& identity);

// Throws Error for a title the window system cannot carry (the platform's
// back end knows its limit), before anything is made.
void requireTitleFits(Interp& interp, std::string_view title);

// Before the window manager sees the window, so it finds what the platform
// adds as it takes the window on (see platform::announceWindow). The window
// is left withdrawn; `wm deiconify` shows it.
void announceWindow(Interp& interp, WindowState& window, const WindowSpec& layout);

// Once the window is on screen: decoding the PNGs takes a few milliseconds
// that the first paint need not wait for, and the desktop follows the icons
// when they change. Throws Error for bytes the toolkit cannot read.
void showIcons(Interp& interp, WindowState& window, std::span<const std::span<const unsigned char>> iconPngs);

}  // namespace gui
