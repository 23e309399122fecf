#pragma once
// The interpreter behind a Toolkit and the bookkeeping its windows share.

#include <tcl.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"

namespace gui {

struct WindowState;
struct ColourTheme;

// The one Tcl command through which every widget callback reaches us.
inline constexpr std::string_view kEventCommand = "tkrows_event";

struct Interp {
    Tcl_Interp* tcl = nullptr;
    int nextPathNumber = 1;
    int nextWindowSerial = 1;
    // Live windows by serial; callbacks name their window by serial so that a
    // late event for a closed window finds nothing instead of freed memory.
    std::map<int, WindowState*> windows;
    std::set<std::string, std::less<>> createdThemes;
    // Button styles by font ("family\npoints"), valid for the current theme.
    std::map<std::string, std::string, std::less<>> buttonStyles;
    // The theme in force; none until one is chosen.
    const ColourTheme* theme = nullptr;
    // Tk named fonts the layer made, by font ("family\npoints"): a named
    // font is measured again when the scale changes, a font description
    // given to a widget is not.
    std::map<std::string, std::string, std::less<>> namedFonts;
    // Tk's standard fonts as Tk made them, at 96 DPI, by name.
    std::map<std::string, int, std::less<>> standardFontSizes;
    std::vector<std::string> backgroundErrors;
    // Something may have changed what Tk has to draw or dispatch (a call into
    // Tk, input from the window system, a timer of Tk's own): the next wait lets
    // Tk's event source flush and dispatch before it sleeps.
    bool needsSettle = true;
    // Screen pixels per pixel of ours, from the desktop's DPI.
    double scale = 1;
    // The window the scale is capped for, in pixels of ours.
    Size largestWindow{};
    // Where windows are centred, when the layer places them itself.
    std::optional<ScreenArea> placeIn;

    // A fresh Tk path below `parent`: ".w7" under ".", ".w1.w7" under ".w1".
    std::string newPath(std::string_view parent) {
        std::string path(parent == "." ? "" : parent);
        path += ".w";
        path += std::to_string(nextPathNumber++);
        return path;
    }
};

}  // namespace gui
