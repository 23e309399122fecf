/*
 * Creates an interpreter and runs Tcl's startup in it; one that fails there goes through
 * discardInterpreter, which yields the message and frees it.
 */
#include "gui/tcl/interpreter.h"

#include "gui/tcl/tcl_call.h"

namespace gui::tcl {

Tcl_Interp* createInterpreter(const char* argv0, std::string& reason) {
    Tcl_FindExecutable(argv0);
    Tcl_Interp* interp = Tcl_CreateInterp();
    if (interp == nullptr) {
        reason = "cannot create a Tcl interpreter";
        return nullptr;
    }
    if (Tcl_Init(interp) != TCL_OK) {
        reason = discardInterpreter(interp);
        return nullptr;
    }
    return interp;
}

std::string discardInterpreter(Tcl_Interp* interp) {
    // Copied first, since deleting the interpreter releases its result.
    std::string result(textOf(Tcl_GetObjResult(interp)));
    Tcl_DeleteInterp(interp);
    return result;
}

}  // namespace gui::tcl
