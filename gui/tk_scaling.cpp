#include "gui/tk_scaling.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <tk.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "gui/desktop_scale.h"
#include "gui/tcl_call.h"

namespace gui {
namespace {

// The fonts Tk defines for its widgets, list drop-downs and tab titles. Some
// builds size them in pixels (a negative size), which `tk scaling` ignores.
constexpr std::array<std::string_view, 9> kStandardFonts{
    "TkDefaultFont", "TkTextFont", "TkHeadingFont", "TkMenuFont",  "TkCaptionFont",
    "TkSmallCaptionFont", "TkIconFont", "TkTooltipFont", "TkFixedFont",
};

// Xft turns Tk's point sizes into pixels at a DPI of its own (`Xft.dpi`, else
// the screen's), whatever `tk scaling` says. It is given the scale's DPI in
// this process's copy of the resource database, where it looks, and made to
// read its settings again, so text grows by the same factor as the layout.
void drawTextAtScale(Display* display, double scale) {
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

}  // namespace

void applyDesktopScale(Tcl_Interp* interp, double scale) {
    drawTextAtScale(Tk_Display(Tk_MainWindow(interp)), scale);
    tcl::run(interp, {"tk", "scaling", scale * kBaseDpi / 72});
    // Every standard font is set again, so one Tk made before Xft took the
    // new DPI is made afresh.
    for (std::string_view font : kStandardFonts) {
        int size = 0;
        if (Tcl_GetIntFromObj(nullptr, tcl::run(interp, {"font", "configure", font, "-size"}), &size) != TCL_OK)
            continue;
        tcl::run(interp, {"font", "configure", font, "-size", size < 0 ? -scaledPixels(-size, scale) : size});
    }
}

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

}  // namespace gui
