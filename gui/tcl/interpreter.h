#pragma once
// Making a Tcl interpreter for the layer to load Tk into.

#include <tcl.h>

#include <string>

namespace gui::tcl {

// Tells Tcl where the program is and makes an interpreter with Tcl's own
// library initialised; nullptr with Tcl's reason in `reason` on failure.
Tcl_Interp* createInterpreter(const char* argv0, std::string& reason);

// The interpreter's result as text, then the interpreter deleted: for a
// load that failed part way.
std::string discardInterpreter(Tcl_Interp* interp);

}  // namespace gui::tcl
