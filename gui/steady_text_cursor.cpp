#include "gui/steady_text_cursor.h"

#include <tk.h>

#include <string_view>

namespace gui {
namespace {

// ttk keeps its cursor timing in this record, made on the first focus change
// unless one is already there. Tk 8.6 and 9.0 lay it out alike; a Tk of
// another version is left alone.
constexpr const char* kCursorManagerKey = "ttk::CursorManager";

struct CursorManager {
    void* owner;
    Tcl_TimerToken timer;
    int onTime;   // milliseconds the cursor shows
    int offTime;  // milliseconds it hides
};

// About eleven days: the first "off" comes long after anyone has moved on.
constexpr int kSteadyOnTime = 1'000'000'000;

void deleteCursorManager(ClientData data, Tcl_Interp*) {
    auto* manager = static_cast<CursorManager*>(data);
    if (manager->timer != nullptr) Tcl_DeleteTimerHandler(manager->timer);
    delete manager;
}

bool knownLayout(Tcl_Interp* interp) {
    const char* version = Tcl_GetVar(interp, "tk_version", TCL_GLOBAL_ONLY);
    if (version == nullptr) return false;
    const std::string_view v(version);
    return v == "8.6" || v == "9.0";
}

}  // namespace

void keepTextCursorSteady(Tcl_Interp* interp) {
    if (!knownLayout(interp) || Tcl_GetAssocData(interp, kCursorManagerKey, nullptr) != nullptr) return;
    auto* manager = new CursorManager{nullptr, nullptr, kSteadyOnTime, kSteadyOnTime};
    Tcl_SetAssocData(interp, kCursorManagerKey, deleteCursorManager, manager);
}

}  // namespace gui
