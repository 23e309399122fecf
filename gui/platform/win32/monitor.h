#pragma once
// The monitor a new window opens on, as Win32 describes it.

#include <windows.h>

namespace gui::platform::win32 {

struct Monitor {
    unsigned dpi = 96;  // what the user set for it (effective DPI)
    RECT workArea{};    // the monitor less the taskbar, in screen pixels
};

// The monitor under the pointer, where the user has just started the
// program from; the primary one when there is no pointer.
Monitor startingMonitor();

}  // namespace gui::platform::win32
