#pragma once
// What a window manager reads to tell a window apart: its class, its icons,
// the process behind it and a title every X client decodes alike.

#include <span>
#include <string>
#include <string_view>

#include "gui/elements.h"
#include "gui/interp.h"
#include "gui/window_state.h"

namespace gui {

// Tk takes the WM_CLASS instance from the toplevel's own name, so a window
// with an identity is named after it: ".viewer" for the instance "viewer",
// numbered while another window holds that name. Throws Error for an
// instance Tk cannot use as a name, and for an instance or class beyond
// ASCII, which WM_CLASS cannot carry as Tk writes it.
std::string toplevelPathFor(Interp& interp, const WindowIdentity& identity);

// Throws Error for a title longer than the X server takes in one property:
// Xlib's answer to one is an error that ends the process.
void requireTitleFits(Interp& interp, std::string_view title);

// Before the window manager sees the window, so it finds them as it takes
// the window on: _NET_WM_PID, WM_CLIENT_MACHINE, and the title in WM_NAME.
// The window is left withdrawn; `wm deiconify` shows it.
// Tk stores the title there as raw UTF-8 labelled STRING (Latin-1), so other
// clients would show "Ã§" for "ç"; it is replaced by STRING where the title
// fits Latin-1 and UTF8_STRING otherwise, whatever the process's locale.
// _NET_WM_NAME keeps Tk's UTF-8.
void announceWindow(Interp& interp, WindowState& window, const WindowSpec& layout);

// Once the window is on screen: decoding the PNGs takes a few milliseconds
// that the first paint need not wait for, and window managers follow
// _NET_WM_ICON when it changes. Every PNG is decoded, its pixels copied into
// _NET_WM_ICON, and freed again. Throws Error for bytes the toolkit cannot
// read.
void showIcons(Interp& interp, WindowState& window, std::span<const std::span<const unsigned char>> iconPngs);

}  // namespace gui
