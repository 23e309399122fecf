#pragma once
// Tk's window path names (".w1.w7"), and where ttk keeps a combo box's list:
// said once for every part of the layer that walks them.

#include <tcl.h>
#include <tk.h>

#include <string>
#include <string_view>

namespace gui::tcl {

// The path of the window that holds `path`: ".w1" for ".w1.w7", "." for ".w1".
std::string_view parentPath(std::string_view path);

// Whether `path` is `container` itself or lies anywhere below it.
bool isWithin(std::string_view path, std::string_view container);

// Whether `path` lies below `container`, not being it.
bool isBelow(std::string_view path, std::string_view container);

// The window at `path`, or nullptr when there is none; a failed look-up
// leaves no message behind in the interpreter's result.
Tk_Window windowAt(Tcl_Interp* interp, std::string_view path);

// ttk's combo box drops its list down in a private toplevel below itself
// (COMBO.popdown), whose list box is COMBO.popdown.f.l.
inline constexpr std::string_view kPopdownName = ".popdown";
std::string popdownListbox(std::string_view popdown);
std::string comboListbox(std::string_view combo);
// The combo box whose drop-down `path` lies in; empty when it lies in none.
std::string_view comboOfPopdownPath(std::string_view path);

}  // namespace gui::tcl
