// Screen readers on Windows: every Tk toplevel answers WM_GETOBJECT with its
// window's accessible tree (window_server.h), through MSAA and UI
// Automation. Until a client asks, the toplevels' HWNDs are only subclassed:
// no thread, no timer, no hook, no model. The first question makes every
// window's accessible side; from then on each window read gets one too.
#include "gui/platform/accessibility.h"

#include <windows.h>
#include <tk.h>
#include <tkPlatDecls.h>

#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/platform/win32/window_server.h"

namespace gui::platform {
namespace {

using win32::WindowServer;

class Served {
public:
    explicit Served(AccessibleWindows& windows) : windows_(windows) {}

    // Every framed Tk toplevel of this thread not yet followed.
    void followToplevels() {
        EnumThreadWindows(GetCurrentThreadId(), onThreadWindow, reinterpret_cast<LPARAM>(this));
    }

    // At every read, after the program's pass.
    bool read() {
        for (const auto& server : servers_) server->flush();
        return served_;
    }

    void windowsChanged() {
        followToplevels();
        for (std::size_t i = 0; i < windows_.windowCount(); ++i) {
            const std::string& path = windows_.model(i).nodes.at(a11y::Model::kFrame).path;
            for (const auto& server : servers_)
                if (server->path() == path && !server->connected()) server->connect(static_cast<int>(i));
        }
    }

private:
    static BOOL CALLBACK onThreadWindow(HWND frame, LPARAM data) {
        reinterpret_cast<Served*>(data)->consider(frame);
        return TRUE;
    }

    // A Tk toplevel's frame holds the toplevel's own window.
    void consider(HWND frame) {
        for (const auto& server : servers_)
            if (server->frame() == frame) return;
        for (HWND child = GetWindow(frame, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            Tk_Window tkwin = Tk_HWNDToWindow(child);
            if (tkwin == nullptr || !Tk_IsTopLevel(tkwin) || Tk_PathName(tkwin) == nullptr) continue;
            servers_.push_back(std::make_unique<WindowServer>(windows_, [this] { serve(); }, frame, child,
                                                              std::string(Tk_PathName(tkwin))));
            return;
        }
    }

    void serve() {
        if (served_) return;
        served_ = true;
        windows_.attachAll();  // each attached window comes back through windowsChanged()
    }

    AccessibleWindows& windows_;
    std::vector<std::unique_ptr<WindowServer>> servers_;
    bool served_ = false;
};

// A plain pointer, not a static object: ended by stopAccessibility(), before Tcl goes.
Served* theServed = nullptr;

}  // namespace

void followAccessibility(AccessibleWindows& windows) {
    if (theServed != nullptr) return;
    theServed = new Served(windows);
    theServed->followToplevels();
}

// Asked at every read of a painted window, once the program has shown what
// the last event changed: the held events go out here.
bool accessibilityServed() { return theServed != nullptr && theServed->read(); }

void accessibleWindowsChanged() {
    if (theServed != nullptr) theServed->windowsChanged();
}

// Tk's menus on Windows are the system's own, tracked in a loop of their
// own: nothing idle runs until they close.
void tellAccessibleChanges() {
    if (theServed != nullptr) theServed->read();
}

// Screen readers on Windows take their keys before the window sees them.
bool offerKey(const XKeyEvent&) { return false; }

void stopAccessibility() { delete std::exchange(theServed, nullptr); }

}  // namespace gui::platform
