#include "gui/window_identity.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <tk.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <vector>

#include "gui/tcl_call.h"
#include "gui/toolkit.h"

namespace gui {
namespace {

[[noreturn]] void fail(const std::string& what) { throw Error(std::string(kLayerName) + ": " + what); }

bool validInstance(std::string_view name) {
    if (name.empty() || name.front() < 'a' || name.front() > 'z') return false;
    for (char c : name) {
        if (c == '.' || c == ' ' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

// The wrapper Tk puts around a toplevel carries the properties a window
// manager reads. It is the toplevel's parent until a window manager
// reparents the wrapper itself (`wm frame` names that manager's frame, not
// Tk's wrapper).
::Window wrapperOf(const WindowState& window) {
    Display* display = Tk_Display(window.tkWindow);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (Tk_WindowId(window.tkWindow) == 0 ||
        XQueryTree(display, Tk_WindowId(window.tkWindow), &root, &parent, &children, &count) == 0)
        fail("window " + window.path + " has no X window yet");
    if (children != nullptr) XFree(children);
    if (parent == 0 || parent == root) fail("window " + window.path + " has no wrapper window");
    return parent;
}

void setIcons(Interp& interp, const WindowState& window, const WindowIdentity& identity) {
    if (identity.iconPngs.empty()) return;
    std::vector<std::string> images;
    // The photos are only needed until `wm iconphoto` has copied their pixels.
    auto freeImages = [&] {
        for (const std::string& image : images) {
            try {
                tcl::run(interp.tcl, {"image", "delete", image});
            } catch (const Error&) {
                // already gone: nothing to free
            }
        }
    };
    try {
        for (std::span<const unsigned char> png : identity.iconPngs) {
            if (png.size() > static_cast<std::size_t>(INT_MAX)) fail("icon of " + std::to_string(png.size()) + " bytes is too large");
            // A byte array, not text: Tk reads the PNG bytes as they are.
            Tcl_Obj* bytes = Tcl_NewByteArrayObj(png.data(), static_cast<int>(png.size()));
            images.emplace_back(tcl::textOf(tcl::run(interp.tcl, {"image", "create", "photo", "-format", "png", "-data", bytes})));
        }
        tcl::Command iconphoto{"wm", "iconphoto", window.path};
        for (const std::string& image : images) iconphoto.add({image});
        iconphoto.run(interp.tcl);
    } catch (...) {
        freeImages();
        throw;
    }
    freeImages();
}

void setProcess(Display* display, ::Window wrapper) {
    // EWMH: _NET_WM_PID only counts together with WM_CLIENT_MACHINE.
    const long pid = static_cast<long>(::getpid());
    XChangeProperty(display, wrapper, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    std::array<char, HOST_NAME_MAX + 1> host{};
    if (::gethostname(host.data(), host.size() - 1) != 0 || host[0] == '\0') return;
    char* names[] = {host.data()};
    XTextProperty text{};
    if (XStringListToTextProperty(names, 1, &text) == 0) return;
    XSetWMClientMachine(display, wrapper, &text);
    XFree(text.value);
}

void setTitle(Display* display, ::Window wrapper, std::string_view title) {
    std::string text(title);
    char* list[] = {text.data()};
    XTextProperty property{};
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) < Success)
        fail("the title \"" + text + "\" cannot be encoded for WM_NAME");
    XSetWMName(display, wrapper, &property);
    XFree(property.value);
}

}  // namespace

std::string toplevelPathFor(Interp& interp, const WindowIdentity& identity) {
    if (identity.instance.empty()) return interp.newPath(".");
    if (!validInstance(identity.instance))
        fail("window instance name \"" + identity.instance +
             "\" must start with a lower-case letter and hold no '.', blank or control character");
    std::string path = "." + identity.instance;
    while (Tk_NameToWindow(interp.tcl, path.c_str(), Tk_MainWindow(interp.tcl)) != nullptr)
        path = "." + identity.instance + std::to_string(interp.nextPathNumber++);
    Tcl_ResetResult(interp.tcl);  // the failed look-ups leave their message behind
    return path;
}

void announceWindow(Interp& interp, WindowState& window, const WindowSpec& layout) {
    setIcons(interp, window, layout.identity);
    // Tk makes the wrapper, and writes its own WM_NAME there, only when it
    // first maps the toplevel. Mapping it withdrawn makes the wrapper without
    // showing it, so every property is in place before the window manager
    // takes the window on.
    tcl::run(interp.tcl, {"wm", "withdraw", window.path});
    tcl::run(interp.tcl, {"update", "idletasks"});
    if (window.destroyed) return;
    const ::Window wrapper = wrapperOf(window);
    Display* display = Tk_Display(window.tkWindow);
    setProcess(display, wrapper);
    setTitle(display, wrapper, layout.title);
    tcl::run(interp.tcl, {"wm", "deiconify", window.path});
}

}  // namespace gui
