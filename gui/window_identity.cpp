#include "gui/window_identity.h"

#include <tk.h>

#include <string>

#include "gui/platform/desktop.h"
#include "gui/tcl/layer_error.h"
#include "gui/tcl/tcl_call.h"
#include "gui/tcl/tk_paths.h"

namespace gui {
namespace {

// The desktop reads the class names as Latin-1, and Tk writes their bytes
// as they are: UTF-8 beyond ASCII would reach other programs as other
// characters.
bool ascii(std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool validInstance(std::string_view name) {
    if (name.empty() || name.front() < 'a' || name.front() > 'z' || !ascii(name)) return false;
    for (char c : name) {
        if (c == '.' || c == ' ' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

}  // namespace

std::string toplevelPathFor(Interp& interp, const WindowIdentity& identity) {
    if (!ascii(identity.className))
        fail("window class name \"" + identity.className + "\" must be ASCII");
    if (identity.instance.empty()) return interp.newPath(".");
    if (!validInstance(identity.instance))
        fail("window instance name \"" + identity.instance +
             "\" must start with a lower-case letter and hold only ASCII, no '.', blank or control character");
    std::string path = "." + identity.instance;
    while (tcl::windowAt(interp.tcl, path) != nullptr)
        path = "." + identity.instance + std::to_string(interp.nextPathNumber++);
    return path;
}

void requireTitleFits(Interp& interp, std::string_view title) { platform::requireTitleFits(interp.tcl, title); }

void announceWindow(Interp& interp, WindowState& window, const WindowSpec& layout) {
    // Tk makes the wrapper, and writes its own WM_NAME there, only when it
    // first maps the toplevel. Mapping it withdrawn makes the wrapper without
    // showing it, so what the platform adds is in place before the window
    // manager takes the window on.
    tcl::run(interp.tcl, {"wm", "withdraw", window.path});
    tcl::run(interp.tcl, {"update", "idletasks"});
    if (window.destroyed) return;
    platform::announceWindow(window.tkWindow, layout.title);
}

void showIcons(Interp& interp, WindowState& window, std::span<const std::span<const unsigned char>> iconPngs) {
    if (iconPngs.empty() || window.destroyed) return;
    platform::showIcons(interp.tcl, window.tkWindow, iconPngs);
}

}  // namespace gui
