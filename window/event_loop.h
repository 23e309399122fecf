#pragma once
// The program's one loop: read with a 100 ms time-out, leave on "Çıkış" or a
// closed window, open the web site on the link, refresh the visible tab.

#include <chrono>

#include "gui/window.h"
#include "window/band_strip.h"
#include "window/window_layout.h"

namespace window {

// Also the longest a change waits before it shows.
inline constexpr std::chrono::milliseconds kReadTimeout{100};

// Asks the desktop to open the maker's web site and returns at once; whether
// a browser opens is not looked at.
void openWebSite();

// Puts the tab's two result lines, as shown, on the clipboard, one per line.
void copyResult(gui::Window& window, const TabKeys& keys);

enum class PassResult { Continue, Leave };

// One pass after a read. Leaving does no refresh; every other outcome, the
// link, the copy and time-outs included, refreshes the visible tab; a copy
// then takes the refreshed lines.
PassResult handlePass(gui::Window& window, const gui::ReadResult& read, const Strips& strips);

// Passes until the user leaves; the caller closes the window.
void runLoop(gui::Window& window, const Strips& strips);

}  // namespace window
