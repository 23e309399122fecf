#include "gui/event_command.h"

#include <climits>
#include <string>

#include "gui/tcl_call.h"
#include "gui/window_state.h"

namespace gui {
namespace {

int indexWord(std::size_t index) {
    return index > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(index);
}

PlacedElement* elementAt(WindowState& window, Tcl_Obj* indexObject) {
    int index = -1;
    if (Tcl_GetIntFromObj(nullptr, indexObject, &index) != TCL_OK) return nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= window.elements.size()) return nullptr;
    return &window.elements[static_cast<std::size_t>(index)];
}

// Takes the visible tab from the notebook itself; false when it names none.
bool takeVisibleTab(Interp& interp, PlacedElement& group) {
    Tcl_Obj* result = tcl::run(interp.tcl, {group.pathObject.get(), "index", "current"});
    int current = -1;
    if (Tcl_GetIntFromObj(nullptr, result, &current) != TCL_OK) return false;
    if (current < 0 || static_cast<std::size_t>(current) >= group.tabKeys.size()) return false;
    group.visibleTab = group.tabKeys[static_cast<std::size_t>(current)];
    return true;
}

void onTabChanged(Interp& interp, WindowState& window, PlacedElement& group) {
    if (takeVisibleTab(interp, group) && group.sendsEvents) window.events.push_back({false, group.eventName});
}

// A notebook announces a new tab through the event queue, behind key presses
// already read: Ctrl+Tab quickly followed by a shortcut would otherwise reach
// the program with the old tab as the value. A shortcut or menu entry is
// rare, so it asks every tab group directly.
void onNamed(Interp& interp, WindowState& window, std::string_view event) {
    for (PlacedElement& element : window.elements)
        if (element.kind == ElementKind::TabGroup) takeVisibleTab(interp, element);
    window.events.push_back({false, std::string(event)});
}

// Makes the label's menu on its first right click and posts it at the pointer.
void onPopup(Interp& interp, WindowState& window, PlacedElement& label, Tcl_Obj* x, Tcl_Obj* y) {
    if (label.menu.empty()) return;
    if (label.menuPath.empty()) {
        const std::string menu = interp.newPath(label.path);
        tcl::run(interp.tcl, {"menu", menu, "-tearoff", 0});
        for (const MenuEntry& entry : label.menu)
            tcl::run(interp.tcl, {menu, "add", "command", "-label", entry.caption, "-command",
                                  namedCallback(window.serial, entry.event)});
        label.menuPath = menu;
    }
    tcl::run(interp.tcl, {"tk_popup", label.menuPath, x, y});
}

void dispatch(Interp& interp, int objc, Tcl_Obj* const objv[]) {
    const std::string_view what = tcl::textOf(objv[2]);
    if (what == "bgerror") {
        interp.backgroundErrors.emplace_back(objc > 3 ? tcl::textOf(objv[3]) : "");
        return;
    }
    int serial = 0;
    if (Tcl_GetIntFromObj(nullptr, objv[1], &serial) != TCL_OK) return;
    auto found = interp.windows.find(serial);
    if (found == interp.windows.end()) return;  // a late callback of a closed window
    WindowState& window = *found->second;
    if (what == "close") {
        window.events.push_back({true, {}});
        return;
    }
    if (objc < 4) return;
    if (what == "named") {
        onNamed(interp, window, tcl::textOf(objv[3]));
        return;
    }
    PlacedElement* element = elementAt(window, objv[3]);
    if (element == nullptr) return;
    if (what == "popup") {
        if (objc >= 6 && element->kind == ElementKind::Label) onPopup(interp, window, *element, objv[4], objv[5]);
        return;
    }
    if (what == "tab") {
        onTabChanged(interp, window, *element);
    } else if (what == "element" && element->sendsEvents) {
        window.events.push_back({false, element->eventName});
    }
}

int onEvent(ClientData data, Tcl_Interp* tclInterp, int objc, Tcl_Obj* const objv[]) noexcept {
    Interp& interp = *static_cast<Interp*>(data);
    if (objc < 3) return TCL_OK;
    try {
        dispatch(interp, objc, objv);
    } catch (const std::exception& e) {
        interp.backgroundErrors.emplace_back(e.what());
    } catch (...) {
        interp.backgroundErrors.emplace_back("unknown failure in an event callback");
    }
    Tcl_ResetResult(tclInterp);
    return TCL_OK;
}

void onDeleted(ClientData data) noexcept {
    // The interpreter is going away; windows learn it from their own state.
    static_cast<Interp*>(data)->windows.clear();
}

}  // namespace

void installEventCommand(Interp& interp) {
    const std::string name(kEventCommand);
    Tcl_CreateObjCommand(interp.tcl, name.c_str(), onEvent, &interp, onDeleted);
    // Errors in callbacks are recorded, never shown in a dialog.
    tcl::run(interp.tcl, {"interp", "bgerror", "", tcl::newList({kEventCommand, 0, "bgerror"})});
}

Tcl_Obj* elementCallback(int serial, std::size_t index) {
    return tcl::newList({kEventCommand, serial, "element", indexWord(index)});
}

Tcl_Obj* tabCallback(int serial, std::size_t index) {
    return tcl::newList({kEventCommand, serial, "tab", indexWord(index)});
}

Tcl_Obj* closeCallback(int serial) {
    return tcl::newList({kEventCommand, serial, "close"});
}

Tcl_Obj* namedCallback(int serial, std::string_view event) {
    return tcl::newList({kEventCommand, serial, "named", event});
}

Tcl_Obj* popupCallback(int serial, std::size_t index) {
    return tcl::newList({kEventCommand, serial, "popup", indexWord(index), "%X", "%Y"});
}

}  // namespace gui
