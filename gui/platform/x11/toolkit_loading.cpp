#include "gui/platform/desktop.h"

// Tk on an X display: loading it, and the display's scale, work area and
// monitors.
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <tk.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/platform/x11/desktop_scale.h"
#include "gui/platform/x11/monitors.h"
#include "gui/scale.h"
#include "gui/platform/x11/poll_notifier.h"
#include "gui/tcl/scoped_env.h"

namespace gui::platform {
namespace {

// Tk 9.0's library, while Tk loads, guesses the desktop's scale by running
// `ps`, `grep` and `xrdb` (a second X connection) and fails to load at all on
// an Xft.dpi such as "192;". The scale is the layer's to find: this marks
// that guess as done already. On Tk 8.6 it changes nothing.
void skipTkScaleGuess(Tcl_Interp* interp) {
    // An array with one element: Tk 9.0 asks only whether the variable
    // exists; a later Tk keeps one element per screen and still finds an array.
    if (Tcl_FindNamespace(interp, "::tk", nullptr, 0) == nullptr &&
        Tcl_CreateNamespace(interp, "::tk", nullptr, nullptr) == nullptr) {
        Tcl_ResetResult(interp);
        return;
    }
    Tcl_SetVar2(interp, "::tk::doneScalingInitX11", "", "1", TCL_GLOBAL_ONLY);
}

}  // namespace

void installNotifier() { installPollNotifier(); }

unsigned long notifierWakeCount() { return descriptorWakeCount(); }

bool initTk(Tcl_Interp* interp) {
    // Xlib reads the locale's whole compose table when Tk opens the display:
    // half of Tk's start-up and about 1 MiB, for key sequences that only
    // matter when typing text. No element of ours takes typed text.
    ScopedEnv noCompose("XCOMPOSEFILE", "/dev/null");
    skipTkScaleGuess(interp);
    return Tk_Init(interp) == TCL_OK;
}

// One monitor: the window manager's work area, the window placed by it. Several:
// the part of the work area on the monitor the window opens on, where the
// layer centres it, as a window manager that places it beside the pointer
// would; which monitor a window manager picks cannot be known beforehand,
// and the scale must fit the monitor the window ends up on.
Placement windowPlacement(Tcl_Interp* interp) {
    const Tk_Window main = Tk_MainWindow(interp);
    Display* display = Tk_Display(main);
    const int screen = Tk_ScreenNumber(main);
    const double dpi = desktopDpi(display, screen);
    const ScreenArea work = workArea(display, screen);
    const std::vector<Monitor> monitors = screenMonitors(display, screen);
    if (monitors.size() < 2) return {dpi, {work.width, work.height}};
    const ScreenArea monitor = monitors[monitorForNewWindow(monitors, pointerSpot(display, screen))].area;
    ScreenArea room = overlap(monitor, work);
    if (room.width == 0 || room.height == 0) room = monitor;  // a work area beside the monitor: not its own
    return {dpi, {room.width, room.height}, room};
}

// Xft turns Tk's point sizes into pixels at a DPI of its own (`Xft.dpi`, else
// the screen's), whatever `tk scaling` says. It is given the scale's DPI in
// this process's copy of the resource database, where it looks, and made to
// read its settings again, so text grows by the same factor as the layout.
void drawTextAtScale(Tcl_Interp* interp, double scale) {
    Display* display = Tk_Display(Tk_MainWindow(interp));
    (void)XGetDefault(display, "Xft", "dpi");  // makes sure the display's database is read in
    XrmDatabase database = XrmGetDatabase(display);
    const bool hadDatabase = database != nullptr;
    const std::string dpi = std::to_string(std::lround(scale * kBaseDpi));
    XrmPutStringResource(&database, "Xft.dpi", dpi.c_str());
    // Changed in place otherwise: setting the same database again would
    // free the one XGetDefault made.
    if (!hadDatabase) XrmSetDatabase(display, database);
    XftDefaultSet(display, nullptr);
}

}  // namespace gui::platform
