// Tk on Windows: loading it, and the starting monitor's scale and work area.
#include <tk.h>

#include "gui/platform/desktop.h"
#include "gui/platform/win32/monitor.h"

namespace gui::platform {

// Tcl's own Windows notifier already waits for messages and handles in one
// MsgWaitForMultipleObjectsEx on the caller's thread; it dispatches window
// messages inside that wait, so a wake-up is seen as a wait that ended early.
void installNotifier() {}

unsigned long notifierWakeCount() { return 0; }

bool initTk(Tcl_Interp* interp) { return Tk_Init(interp) == TCL_OK; }

Placement windowPlacement(Tcl_Interp*) {
    const win32::Monitor monitor = win32::startingMonitor();
    return {static_cast<double>(monitor.dpi),
            {monitor.workArea.right - monitor.workArea.left, monitor.workArea.bottom - monitor.workArea.top}};
}

// Tk's Windows fonts turn points into pixels through `tk scaling`, which
// the layer sets: nothing more to do.
void drawTextAtScale(Tcl_Interp*, double) {}

}  // namespace gui::platform
