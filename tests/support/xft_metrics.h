#pragma once
// Text metrics as Xft gives them at a DPI named outright, over a connection of
// our own to $DISPLAY: what a font should measure when text is drawn at that
// DPI. Kept apart from the tests because Xlib's macros clash with GoogleTest.

#include <optional>
#include <string>

namespace testsupport {

// Ascent plus descent, in pixels, of `family` at `points` drawn at `dpi` (Tk's
// line space); nothing when the display or the font cannot be opened.
std::optional<int> xftLineSpace(const std::string& family, double points, double dpi);

}  // namespace testsupport
