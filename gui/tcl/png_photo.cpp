#include "gui/tcl/png_photo.h"

#include <climits>

#include "gui/tcl/layer_error.h"
#include "gui/tcl/tcl_call.h"

namespace gui::tcl {

std::string photoFromPng(Tcl_Interp* interp, std::span<const unsigned char> png) {
    if (png.size() > static_cast<std::size_t>(INT_MAX)) fail("icon of " + std::to_string(png.size()) + " bytes is too large");
    // A byte array, not text: Tk reads the PNG bytes as they are.
    Tcl_Obj* bytes = Tcl_NewByteArrayObj(png.data(), static_cast<int>(png.size()));
    return std::string(textOf(run(interp, {"image", "create", "photo", "-format", "png", "-data", bytes})));
}

}  // namespace gui::tcl
