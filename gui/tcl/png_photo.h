#pragma once
// A PNG file's bytes decoded into a Tk photo image.

#include <tcl.h>

#include <span>
#include <string>

namespace gui::tcl {

// The new image's name; the caller deletes it (`image delete`). Throws Error
// for bytes Tk cannot read as a PNG, or too many for Tcl to take.
std::string photoFromPng(Tcl_Interp* interp, std::span<const unsigned char> png);

}  // namespace gui::tcl
