// What Windows shows of a window beyond Tk's defaults: where it opens, and
// its icons.
#include <windows.h>
#include <tk.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "gui/platform/desktop.h"
#include "gui/platform/win32/monitor.h"
#include "gui/tcl/layer_error.h"
#include "gui/tcl/png_photo.h"
#include "gui/tcl/tcl_call.h"

namespace gui::platform {
namespace {

// The frame Windows draws around a window of this style at `dpi`.
SIZE frameAt(unsigned dpi) {
    RECT rect{0, 0, 100, 100};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (!AdjustWindowRectExForDpi(&rect, style, FALSE, 0, dpi)) return {0, 0};
    return {rect.right - rect.left - 100, rect.bottom - rect.top - 100};
}

}  // namespace

// Windows carries titles of any length.
void requireTitleFits(Tcl_Interp*, std::string_view) {}

// Windows would cascade the window from the primary monitor's corner; it
// opens centred in the work area of the monitor whose scale it was made at,
// its frame and title bar inside that area.
void announceWindow(Tk_Window toplevel, std::string_view) {
    Tcl_Interp* interp = Tk_Interp(toplevel);
    int width = 0;
    int height = 0;
    const std::string geometry(tcl::textOf(tcl::run(interp, {"wm", "geometry", Tk_PathName(toplevel)})));
    if (std::sscanf(geometry.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return;
    const win32::Monitor monitor = win32::startingMonitor();
    const SIZE frame = frameAt(monitor.dpi);
    const RECT& area = monitor.workArea;
    const long outerWidth = width + frame.cx;
    const long outerHeight = height + frame.cy;
    const long x = area.left + std::max(0L, (area.right - area.left - outerWidth) / 2);
    const long y = area.top + std::max(0L, (area.bottom - area.top - outerHeight) / 2);
    char position[48];
    std::snprintf(position, sizeof position, "+%ld+%ld", x, y);
    tcl::run(interp, {"wm", "geometry", Tk_PathName(toplevel), position});
}

// Tk makes the window's big and small icons from the photos (WM_SETICON)
// and keeps its own copy, so the photos go again at once.
void showIcons(Tcl_Interp* interp, Tk_Window toplevel, std::span<const std::span<const unsigned char>> iconPngs) {
    if (iconPngs.empty()) return;
    std::vector<tcl::Held> words;
    words.emplace_back(tcl::newString("wm"));
    words.emplace_back(tcl::newString("iconphoto"));
    words.emplace_back(tcl::newString(Tk_PathName(toplevel)));
    const std::size_t firstImage = words.size();
    const auto deleteImages = [&] {
        for (std::size_t i = firstImage; i < words.size(); ++i) {
            try {
                tcl::run(interp, {"image", "delete", words[i].get()});
            } catch (const std::exception&) {
                // Gone already: nothing to free.
            }
        }
    };
    try {
        for (std::span<const unsigned char> png : iconPngs) words.emplace_back(tcl::newString(tcl::photoFromPng(interp, png)));
        std::vector<Tcl_Obj*> objects;
        for (const tcl::Held& word : words) objects.push_back(word.get());
        tcl::run(interp, objects);
    } catch (...) {
        deleteImages();
        throw;
    }
    deleteImages();
}

}  // namespace gui::platform
