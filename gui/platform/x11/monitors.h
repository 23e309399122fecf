#pragma once
// The monitors of an X screen, and the one a new window opens on.

#include <cstddef>
#include <optional>
#include <vector>

#include "gui/geometry.h"

struct _XDisplay;  // Xlib's Display

namespace gui {

struct Monitor {
    ScreenArea area;
    bool primary = false;
};

// The screen's active monitors as RandR 1.5 lists them; empty when the
// server cannot say (no RandR 1.5), which is as good as one monitor.
std::vector<Monitor> screenMonitors(_XDisplay* display, int screen);

// Where the pointer rests on the screen; none when it is on another screen.
std::optional<ScreenArea> pointerSpot(_XDisplay* display, int screen);

// The monitor a new window opens on, as window managers choose it: the one
// under the pointer, else the primary one, else the smallest (a window
// that fits there fits on every monitor). `monitors` is not empty.
std::size_t monitorForNewWindow(const std::vector<Monitor>& monitors, std::optional<ScreenArea> pointer);

// The part two areas share; empty (zero width or height) when none.
ScreenArea overlap(const ScreenArea& a, const ScreenArea& b);

}  // namespace gui
