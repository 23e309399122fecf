#pragma once
// The one seam between the layer and the desktop it runs on: everything the
// layer asks of the window system beyond Tk itself. One back end implements
// it per platform (gui/platform/x11/ on Linux); the rest of the layer never
// talks to the window system directly. Opening a web address
// (url_opener.h) and the accessibility side (accessibility.h) belong to the
// seam too. The back ends know Tcl and Tk, never the layer's element kinds.

#include <tcl.h>
#include <tk.h>

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "gui/geometry.h"

namespace gui::platform {

// Before Tcl is first initialised in the process: the notifier the event
// loop waits in on this desktop.
void installNotifier();

// How many waits so far ended because the window system or a pipe had
// something, rather than by a time-out; where waits are not counted, 0.
unsigned long notifierWakeCount();

// Loads Tk into an interpreter whose Tcl is initialised, with what this
// desktop needs around that; false with Tk's own reason as the
// interpreter's result.
bool initTk(Tcl_Interp* interp);

// Where a new window will open: the DPI the desktop asks for there, and the
// screen pixels a window (with its frame) may take.
struct Placement {
    double dpi = 96;
    Size workArea{};
    // Where that room lies, when the layer is to centre its windows there
    // itself: on a desktop of several monitors, where no window manager's
    // choice of monitor can be known beforehand. None: the window manager
    // places them.
    std::optional<ScreenArea> placeIn{};
};
Placement windowPlacement(Tcl_Interp* interp);

// Makes the platform's text rendering follow `scale` as layout does, before
// any widget exists and again when the scale changes (`tk scaling` itself is
// set by the layer).
void drawTextAtScale(Tcl_Interp* interp, double scale);

// The desktop's DPI for a shown window changed (it was moved to another
// monitor, or the user set another scale).
struct ScaleChange {
    double dpi = 96;
    // The screen pixels a window (with its frame) may take there.
    Size workArea{};
    // Where the desktop wants the window now: its frame's top-left corner and
    // its client area's size, in screen pixels. None: it stays where it is and
    // the layer sizes it.
    std::optional<ScreenArea> window{};
};

// From its first showing until it is destroyed, calls `changed` on Tk's
// thread whenever the desktop's DPI for the toplevel changes, inside the
// event that says so: what `changed` does is drawn in Tk's next redraw,
// never a half-changed window. Once per toplevel.
void followScaleChanges(Tk_Window toplevel, std::function<void(const ScaleChange&)> changed);

// Throws Error for a title the window system cannot carry.
void requireTitleFits(Tcl_Interp* interp, std::string_view title);

// Called once the toplevel exists, withdrawn, before it is first shown:
// what the desktop reads as the window is taken on (its process and a
// title every client decodes alike).
void announceWindow(Tk_Window toplevel, std::string_view title);

// Once the window is on screen: its icons, each a PNG file's bytes. Throws
// Error for bytes the toolkit cannot read.
void showIcons(Tcl_Interp* interp, Tk_Window toplevel, std::span<const std::span<const unsigned char>> iconPngs);

// Whether input from the window system already waits in the process's own
// queue, where no wait on a descriptor would see it.
bool hasQueuedInput(Tk_Window window);

// Sends the window system what it has been asked so far, without waiting:
// windows withdrawn or destroyed leave the screen now, not at the next wait.
void sendPendingRequests(Tk_Window window);

// Gives a key press or release that was held back, as the window system
// delivered it, to `window` now, as Tk's own event: its bindings run before
// this returns. Assistive technologies were shown the key when it came.
void keptKey(Tk_Window window, const XEvent& key);

// With Caps Lock on, whether a key press (its key code and modifier state
// as Tk reports them) is the key whose own unshifted symbol is `letter`.
bool isCapsLockFormOf(Tk_Window window, int keycode, int state, std::string_view letter);

}  // namespace gui::platform
