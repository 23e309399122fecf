#include "gui/platform/desktop.h"

// What an X window manager reads to tell a window apart: the process behind
// it (_NET_WM_PID with WM_CLIENT_MACHINE), its icons (_NET_WM_ICON), and the
// title in WM_NAME. Tk stores the title there as raw UTF-8 labelled STRING
// (Latin-1), so other clients would show "Ã§" for "ç"; it is replaced by
// STRING where the title fits Latin-1 and UTF8_STRING otherwise, whatever
// the process's locale. _NET_WM_NAME keeps Tk's UTF-8.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <malloc.h>
#include <tk.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <optional>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "gui/tcl/layer_error.h"
#include "gui/tcl/png_photo.h"
#include "gui/tcl/tcl_call.h"

namespace gui::platform {
namespace {

// The wrapper Tk puts around a toplevel carries the properties a window
// manager reads. It is the toplevel's parent until a window manager
// reparents the wrapper itself (`wm frame` names that manager's frame, not
// Tk's wrapper).
::Window wrapperOf(Tk_Window toplevel) {
    Display* display = Tk_Display(toplevel);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (Tk_WindowId(toplevel) == 0 ||
        XQueryTree(display, Tk_WindowId(toplevel), &root, &parent, &children, &count) == 0)
        fail(std::string("window ") + Tk_PathName(toplevel) + " has no X window yet");
    if (children != nullptr) XFree(children);
    if (parent == 0 || parent == root) fail(std::string("window ") + Tk_PathName(toplevel) + " has no wrapper window");
    return parent;
}

// Decodes one PNG through a photo image, freed again at once, and appends it
// to `icon` in _NET_WM_ICON's form: width, height, then ARGB pixels by rows.
void appendIcon(Tcl_Interp* interp, std::span<const unsigned char> png, std::vector<unsigned long>& icon) {
    const std::string image = tcl::photoFromPng(interp, png);
    Tk_PhotoImageBlock block{};
    Tk_PhotoHandle photo = Tk_FindPhoto(interp, image.c_str());
    const bool readable = photo != nullptr && Tk_PhotoGetImage(photo, &block) != 0 && block.width > 0 &&
                          block.height > 0 && block.pixelSize >= 3;
    if (readable) {
        icon.push_back(static_cast<unsigned long>(block.width));
        icon.push_back(static_cast<unsigned long>(block.height));
        const bool hasAlpha = block.offset[3] < block.pixelSize && block.offset[3] != block.offset[0];
        for (int y = 0; y < block.height; ++y) {
            const unsigned char* row = block.pixelPtr + static_cast<std::ptrdiff_t>(y) * block.pitch;
            for (int x = 0; x < block.width; ++x) {
                const unsigned char* p = row + static_cast<std::ptrdiff_t>(x) * block.pixelSize;
                const unsigned long alpha = hasAlpha ? p[block.offset[3]] : 0xffUL;
                icon.push_back(alpha << 24 | static_cast<unsigned long>(p[block.offset[0]]) << 16 |
                               static_cast<unsigned long>(p[block.offset[1]]) << 8 | p[block.offset[2]]);
            }
        }
    }
    tcl::run(interp, {"image", "delete", image});
    if (!readable) fail("icon image " + image + " has no pixels");
}

// _NET_WM_ICON written here rather than through `wm iconphoto`, which keeps a
// second copy of every pixel for the window's whole life (over half a MiB
// for a 256-pixel icon).
std::vector<unsigned long> decodeIcons(Tcl_Interp* interp, std::span<const std::span<const unsigned char>> iconPngs) {
    std::vector<unsigned long> icon;
    for (std::span<const unsigned char> png : iconPngs) appendIcon(interp, png, icon);
    return icon;
}

void setIcons(Display* display, ::Window wrapper, const std::vector<unsigned long>& icon) {
    if (icon.empty() || icon.size() > static_cast<std::size_t>(INT_MAX)) return;
    // Format 32 properties travel as longs in Xlib, whatever their size.
    XChangeProperty(display, wrapper, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

void setProcess(Display* display, ::Window wrapper) {
    // EWMH: _NET_WM_PID only counts together with WM_CLIENT_MACHINE, so
    // both are written or neither. The buffer holds the longest host name
    // and its terminating zero.
    std::array<char, HOST_NAME_MAX + 1> host{};
    if (::gethostname(host.data(), host.size()) != 0 || host[0] == '\0' || host.back() != '\0') return;
    char* names[] = {host.data()};
    XTextProperty text{};
    if (XStringListToTextProperty(names, 1, &text) == 0) return;
    XSetWMClientMachine(display, wrapper, &text);
    XFree(text.value);
    const long pid = static_cast<long>(::getpid());
    XChangeProperty(display, wrapper, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

// The title's characters, from its UTF-8; nothing when it is not UTF-8.
std::optional<std::u32string> charactersOf(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) return std::nullopt;
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xc0) != 0x80) return std::nullopt;
            c = c << 6 | (next & 0x3f);
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

// WM_NAME as STRING (Latin-1) where every character fits, else as
// UTF8_STRING. Converted here rather than by Xlib, whose conversion follows
// the process's locale and, in the C locale, drops what it cannot convert
// while reporting success.
void setTitle(Display* display, ::Window wrapper, std::string_view title) {
    const std::optional<std::u32string> characters = charactersOf(title);
    if (!characters) fail("the title " + inQuotes(title) + " is not UTF-8");
    std::string latin1;
    latin1.reserve(characters->size());
    for (char32_t c : *characters) {
        if (c > 0xff) break;
        latin1.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    }
    const bool fits = latin1.size() == characters->size();
    const std::string_view bytes = fits ? std::string_view(latin1) : title;
    const Atom type = fits ? XA_STRING : XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, wrapper, XA_WM_NAME, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

}  // namespace

void requireTitleFits(Tcl_Interp* interp, std::string_view title) {
    Display* display = Tk_Display(Tk_MainWindow(interp));
    long units = XExtendedMaxRequestSize(display);
    if (units == 0) units = XMaxRequestSize(display);
    // A property request: 24 bytes of header, 4 more for a big request's length.
    const long largest = units * 4 - 28;
    if (title.size() > static_cast<std::size_t>(largest))
        fail("a title of " + std::to_string(title.size()) + " bytes is longer than the X server takes (" +
             std::to_string(largest) + ")");
}

void announceWindow(Tk_Window toplevel, std::string_view title) {
    const ::Window wrapper = wrapperOf(toplevel);
    Display* display = Tk_Display(toplevel);
    setProcess(display, wrapper);
    setTitle(display, wrapper, title);
}

void showIcons(Tcl_Interp* interp, Tk_Window toplevel, std::span<const std::span<const unsigned char>> iconPngs) {
    if (iconPngs.empty()) return;
    std::vector<unsigned long> icon = decodeIcons(interp, iconPngs);
    setIcons(Tk_Display(toplevel), wrapperOf(toplevel), icon);
    // The pixels and the decoder's buffers are large and needed no more; the
    // allocator would keep their pages for the process's life otherwise.
    icon = {};
    malloc_trim(0);
}

}  // namespace gui::platform
