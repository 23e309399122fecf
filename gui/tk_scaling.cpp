#include "gui/tk_scaling.h"

#include <tcl.h>

#include <array>
#include <string>
#include <string_view>

#include "gui/scale.h"
#include "gui/tcl/tcl_call.h"

namespace gui {
namespace {

// The fonts Tk defines for its widgets, list drop-downs and tab titles. Some
// builds size them in pixels (a negative size), which `tk scaling` ignores.
constexpr std::array<std::string_view, 9> kStandardFonts{
    "TkDefaultFont", "TkTextFont", "TkHeadingFont", "TkMenuFont",  "TkCaptionFont",
    "TkSmallCaptionFont", "TkIconFont", "TkTooltipFont", "TkFixedFont",
};

}  // namespace

void applyTkScaling(Tcl_Interp* interp, double scale, std::map<std::string, int, std::less<>>& sizes) {
    tcl::run(interp, {"tk", "scaling", scale * kBaseDpi / 72});
    // Every standard font is set again, so one Tk made before the text
    // rendering took the new DPI is made afresh.
    for (std::string_view font : kStandardFonts) {
        auto known = sizes.find(font);
        if (known == sizes.end()) {
            int size = 0;
            if (Tcl_GetIntFromObj(nullptr, tcl::run(interp, {"font", "configure", font, "-size"}), &size) != TCL_OK)
                continue;
            known = sizes.emplace(std::string(font), size).first;
        }
        const int size = known->second;
        tcl::run(interp, {"font", "configure", font, "-size", size < 0 ? -scaledPixels(-size, scale) : size});
    }
}

}  // namespace gui
