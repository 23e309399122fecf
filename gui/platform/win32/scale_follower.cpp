// A Tk toplevel's frame following WM_DPICHANGED: the window was moved to a
// monitor of another scale, or the user set another scale for its monitor.
// The manifest declares the program per-monitor aware, so Windows leaves
// the resizing to us.
#include <windows.h>
#include <commctrl.h>
#include <tk.h>
#include <tkPlatDecls.h>

#include <functional>
#include <memory>
#include <utility>

#include "gui/platform/desktop.h"

namespace gui::platform {
namespace {

constexpr UINT_PTR kScaleSubclassId = 0x746b6470;  // beside the screen readers' subclass

struct ScaleFollower {
    std::function<void(const ScaleChange&)> changed;
};

Size workAreaAround(const RECT& window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &info))
        return {window.right - window.left, window.bottom - window.top};
    return {info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
}

// What the frame adds around the client area. At the DPI the window has
// now: Windows gives it the new one before it sends WM_DPICHANGED and draws
// the frame at it; Wine keeps the old one and the frame with it.
SIZE frameOf(HWND frame) {
    RECT rect{0, 0, 100, 100};
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(frame, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(frame, GWL_EXSTYLE));
    if (!AdjustWindowRectExForDpi(&rect, style, FALSE, exStyle, GetDpiForWindow(frame))) return {0, 0};
    return {rect.right - rect.left - 100, rect.bottom - rect.top - 100};
}

LRESULT CALLBACK onFrameMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR data) noexcept {
    auto* follower = reinterpret_cast<ScaleFollower*>(data);
    if (message == WM_DPICHANGED && lParam != 0) {
        // The DPI from the message itself: GetDpiForWindow need not answer
        // the new one yet while the message is handled.
        const unsigned dpi = LOWORD(wParam);
        const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
        const SIZE frame = frameOf(hwnd);
        ScaleChange change;
        change.dpi = dpi;
        change.workArea = workAreaAround(suggested);
        // Tk moves and sizes the frame itself, with the rest of what the
        // change redraws: a fixed-size toplevel's frame refuses any other
        // size (WM_GETMINMAXINFO) until Tk has taken the new one.
        change.window = ScreenArea{suggested.left, suggested.top, suggested.right - suggested.left - frame.cx,
                                   suggested.bottom - suggested.top - frame.cy};
        try {
            follower->changed(change);
        } catch (...) {
            // The layer says its own failures where they are seen.
        }
        return 0;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, onFrameMessage, kScaleSubclassId);
        delete follower;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Windows sends WM_DPICHANGED to the frame Tk wraps around the toplevel's
// own window.
void followScaleChanges(Tk_Window toplevel, std::function<void(const ScaleChange&)> changed) {
    Tk_MakeWindowExist(toplevel);
    const HWND client = Tk_GetHWND(Tk_WindowId(toplevel));
    const HWND frame = client != nullptr ? GetParent(client) : nullptr;
    if (frame == nullptr) return;
    auto follower = std::make_unique<ScaleFollower>(ScaleFollower{std::move(changed)});
    if (SetWindowSubclass(frame, onFrameMessage, kScaleSubclassId, reinterpret_cast<DWORD_PTR>(follower.get())))
        follower.release();  // freed when the frame goes
}

}  // namespace gui::platform
