#pragma once
// One Tk toplevel served to Windows' screen readers, on Tk's thread: it
// answers WM_GETOBJECT (MSAA's OBJID_CLIENT and UI Automation's root) on the
// toplevel's frame and on the window Tk keeps the keyboard focus on, copies
// the window's accessible model into the snapshot the providers read, raises
// the WinEvents (and, while a client listens, UI Automation's events) for
// what changed, and does on Tk's thread the actions the providers post.

#include <windows.h>
#include <tk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/platform/accessibility.h"
#include "gui/platform/win32/accessible_snapshot.h"
#include "gui/platform/win32/win_events.h"

namespace gui::platform::win32 {

class WindowServer final {
public:
    // `serve` makes every window's accessible side at the first question.
    WindowServer(AccessibleWindows& windows, std::function<void()> serve, HWND frame, HWND client, std::string path);
    ~WindowServer();
    WindowServer(const WindowServer&) = delete;
    WindowServer& operator=(const WindowServer&) = delete;

    const std::string& path() const { return path_; }
    HWND frame() const { return frame_; }
    bool connected() const { return index_ >= 0 && !gone_; }
    // The window's accessible side is number `index` of the windows.
    void connect(int index);
    // Once the program has shown what the last event changed: the snapshot
    // follows the model and the held events go out.
    void flush();
    // The window or the toolkit goes: every provider answers that it is gone.
    void disconnect();

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data) noexcept;

private:
    LRESULT onGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam);
    void perform(const Action& action);
    void changed();
    void refresh();
    void follow(HWND hwnd);
    void raiseUiaEvents(const Snapshot& snapshot, const std::vector<WinEvent>& events);
    void raiseStructureChange(bool shown, int node, const Snapshot& snapshot);
    void moved();
    static void onIdle(void* data) noexcept;
    static int onTkEvent(ClientData data, XEvent* event) noexcept;

    AccessibleWindows& windows_;
    const std::function<void()> serve_;
    const HWND frame_;   // the top-level window Windows frames
    const HWND client_;  // Tk's window of the toplevel, inside the frame
    const std::string path_;
    std::vector<HWND> followed_;  // every HWND answered on
    int index_ = -1;
    std::shared_ptr<AccessibleTree> tree_;
    std::unique_ptr<WinEventQueue> events_;
    bool stale_ = true;
    bool idlePending_ = false;
    bool uiaServed_ = false;  // a UI Automation client has asked
    bool gone_ = false;
};

}  // namespace gui::platform::win32
