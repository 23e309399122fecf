// Following the desktop's `Xft.dpi` while the program runs: desktop
// settings daemons (and `xrdb`) write it to the root window's
// RESOURCE_MANAGER property, whose change X announces; GTK follows it there
// too. An event, never a poll: an idle program stays asleep.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <tk.h>

#include <functional>
#include <utility>

#include "gui/platform/desktop.h"
#include "gui/platform/x11/desktop_scale.h"

namespace gui::platform {
namespace {

struct ScaleFollower {
    Tk_Window toplevel;
    Display* display;
    ::Window root;
    int screen;
    double dpi;  // the last one told
    std::function<void(const ScaleChange&)> changed;
};

int onAnyEvent(ClientData data, XEvent* event) noexcept {
    auto* follower = static_cast<ScaleFollower*>(data);
    if (event->type != PropertyNotify || event->xproperty.display != follower->display ||
        event->xproperty.window != follower->root || event->xproperty.atom != XA_RESOURCE_MANAGER)
        return 0;
    try {
        const double dpi = currentDesktopDpi(follower->display, follower->screen);
        if (dpi == follower->dpi) return 0;  // another setting changed
        follower->dpi = dpi;
        const ScreenArea work = workArea(follower->display, follower->screen);
        follower->changed(ScaleChange{dpi, {work.width, work.height}, std::nullopt});
    } catch (...) {
        // The layer says its own failures where they are seen.
    }
    return 0;  // other handlers may want the event too
}

void onToplevelGone(ClientData data, XEvent* event) noexcept {
    if (event->type != DestroyNotify) return;
    auto* follower = static_cast<ScaleFollower*>(data);
    Tk_DeleteGenericHandler(onAnyEvent, follower);
    Tk_DeleteEventHandler(follower->toplevel, StructureNotifyMask, onToplevelGone, follower);
    delete follower;
}

}  // namespace

void followScaleChanges(Tk_Window toplevel, std::function<void(const ScaleChange&)> changed) {
    Display* display = Tk_Display(toplevel);
    const int screen = Tk_ScreenNumber(toplevel);
    const ::Window root = RootWindow(display, screen);
    // Added to what this connection already asks of the root window.
    XWindowAttributes attributes{};
    const long asked = XGetWindowAttributes(display, root, &attributes) != 0 ? attributes.your_event_mask : 0;
    if ((asked & PropertyChangeMask) == 0) XSelectInput(display, root, asked | PropertyChangeMask);
    auto* follower = new ScaleFollower{toplevel, display, root, screen, currentDesktopDpi(display, screen),
                                       std::move(changed)};
    Tk_CreateGenericHandler(onAnyEvent, follower);
    Tk_CreateEventHandler(toplevel, StructureNotifyMask, onToplevelGone, follower);
}

}  // namespace gui::platform
