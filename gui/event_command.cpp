#include "gui/event_command.h"

#include <tk.h>

#include <climits>
#include <string>

#include "gui/a11y/access_hooks.h"
#include "gui/callback_errors.h"
#include "gui/list_typeahead.h"
#include "gui/platform/accessibility.h"
#include "gui/platform/desktop.h"
#include "gui/selector_keys.h"
#include "gui/shortcuts.h"
#include "gui/tcl/tcl_call.h"
#include "gui/tcl/tk_paths.h"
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

// With Caps Lock on, Tk reports the upper-case keysym of a letter key
// ("<Control-Q>"), but Shift gives it as well, and so does Caps Lock on
// another key (under the Turkish layout, the key of "ı" gives "I"). Only
// the key whose own keysym, without Shift, is the letter counts.
bool capsLockFormOf(Tk_Window window, Tcl_Obj* keycodeWord, Tcl_Obj* stateWord, std::string_view letter) {
    int keycode = 0;
    int state = 0;
    if (Tcl_GetIntFromObj(nullptr, keycodeWord, &keycode) != TCL_OK ||
        Tcl_GetIntFromObj(nullptr, stateWord, &state) != TCL_OK)
        return false;
    if ((state & LockMask) == 0 || (state & ShiftMask) != 0) return false;
    return platform::isCapsLockFormOf(window, keycode, state, letter);
}

// A shortcut pressed in an open selector list or label menu closes it
// first, so the user is not left with a list or a grab that outlives it.
void closePopupOf(Interp& interp, std::string_view widget) {
    if (tcl::textOf(tcl::run(interp.tcl, {"winfo", "class", widget})) == "Menu") {
        tcl::run(interp.tcl, {"tk::MenuUnpost", widget});
        return;
    }
    const std::string_view combo = tcl::comboOfPopdownPath(widget);
    if (!combo.empty()) tcl::run(interp.tcl, {"ttk::combobox::Unpost", combo});
}

// Returns whether the key was taken; a key taken in a popup goes no further.
bool onShortcut(Interp& interp, WindowState& window, int objc, Tcl_Obj* const objv[]) {
    if (objc < 9) return false;
    const std::string_view letter = tcl::textOf(objv[5]);
    if (!letter.empty() && !capsLockFormOf(window.tkWindow, objv[7], objv[8], letter)) return false;
    int popup = 0;
    if (Tcl_GetBooleanFromObj(nullptr, objv[4], &popup) == TCL_OK && popup != 0) closePopupOf(interp, tcl::textOf(objv[6]));
    onNamed(interp, window, tcl::textOf(objv[3]));
    return popup != 0;
}

// Makes the label's menu on its first right click and posts it at the
// pointer; from the keyboard, below the label with its first entry active.
void onPopup(Interp& interp, WindowState& window, PlacedElement& label, Tcl_Obj* x, Tcl_Obj* y,
             bool fromKeyboard = false) {
    if (label.menu.empty()) return;
    if (label.menuPath.empty()) {
        const std::string menu = interp.newPath(label.path);
        tcl::run(interp.tcl, {"menu", menu, "-tearoff", 0});
        for (const MenuEntry& entry : label.menu)
            tcl::run(interp.tcl, {menu, "add", "command", "-label", entry.caption, "-command",
                                  namedCallback(window.serial, entry.event)});
        label.menuPath = menu;
        carryShortcuts(interp, window, menu);
    }
    // Screen readers hear of the menu before it opens: a platform's own
    // menu holds the loop until it closes, and tk_popup returns only then.
    const std::size_t index = static_cast<std::size_t>(&label - window.elements.data());
    if (window.access != nullptr) window.access->menuShown(index, true);
    platform::tellAccessibleChanges();
    if (fromKeyboard) {
        tcl::run(interp.tcl, {"tk_popup", label.menuPath, x, y, 0});
    } else {
        tcl::run(interp.tcl, {"tk_popup", label.menuPath, x, y});
    }
    // Posted and still open, or over already.
    if (window.access != nullptr &&
        tcl::textOf(tcl::run(interp.tcl, {"winfo", "ismapped", label.menuPath})) != "1")
        window.access->menuShown(index, false);
}

// Shift+F10 or the Menu key: the menu of the first label showing one.
void onMenuKey(Interp& interp, WindowState& window) {
    for (PlacedElement& element : window.elements) {
        if (element.kind != ElementKind::Label || element.menu.empty()) continue;
        if (tcl::textOf(tcl::run(interp.tcl, {"winfo", "viewable", element.pathObject.get()})) != "1") continue;
        const tcl::Held x(tcl::run(interp.tcl, {"winfo", "rootx", element.pathObject.get()}));
        const int top = std::stoi(std::string(tcl::textOf(tcl::run(interp.tcl, {"winfo", "rooty", element.pathObject.get()}))));
        const int height = std::stoi(std::string(tcl::textOf(tcl::run(interp.tcl, {"winfo", "height", element.pathObject.get()}))));
        const tcl::Held y(Tcl_NewIntObj(top + height));
        onPopup(interp, window, element, x.get(), y.get(), true);
        return;
    }
}

// True when the binding that called should stop there (Tk's `break`).
bool dispatch(Interp& interp, int objc, Tcl_Obj* const objv[]) {
    const std::string_view what = tcl::textOf(objv[2]);
    if (what == "bgerror") {
        reportCallbackError(interp, "in a Tcl callback", objc > 3 ? tcl::textOf(objv[3]) : "");
        return false;
    }
    int serial = 0;
    if (Tcl_GetIntFromObj(nullptr, objv[1], &serial) != TCL_OK) return false;
    auto found = interp.windows.find(serial);
    if (found == interp.windows.end()) return false;  // a late callback of a closed window
    WindowState& window = *found->second;
    if (what == "close") {
        window.events.push_back({true, {}});
        return false;
    }
    if (what == "menukey") {
        onMenuKey(interp, window);
        return true;
    }
    if (objc < 4) return false;
    if (what == "named") {
        onNamed(interp, window, tcl::textOf(objv[3]));
        return false;
    }
    if (what == "shortcut") return onShortcut(interp, window, objc, objv);
    PlacedElement* element = elementAt(window, objv[3]);
    if (element == nullptr) return false;
    if (what == "posting") {
        // A selector's list is made when first opened; it takes the
        // window's shortcuts before it shows.
        if (element->kind == ElementKind::Selector) {
            const std::string popdown(
                tcl::textOf(tcl::run(interp.tcl, {"ttk::combobox::PopdownWindow", element->path})));
            carryShortcuts(interp, window, tcl::popdownListbox(popdown));
            bindListKeys(interp, window, static_cast<std::size_t>(element - window.elements.data()),
                         tcl::popdownListbox(popdown));
            holdKeysWhileListOpens(interp, tcl::popdownListbox(popdown));
        }
        return false;
    }
    if (what == "selectorkey") {
        if (objc < 7 || element->kind != ElementKind::Selector) return false;
        return onSelectorKey(interp, *element, tcl::textOf(objv[5]), tcl::textOf(objv[4]), tcl::textOf(objv[6]));
    }
    if (what == "popup") {
        if (objc >= 6 && element->kind == ElementKind::Label) onPopup(interp, window, *element, objv[4], objv[5]);
        return false;
    }
    if (what == "tab") {
        onTabChanged(interp, window, *element);
    } else if (what == "element" && element->sendsEvents) {
        window.events.push_back({false, element->eventName});
    }
    return false;
}

// What a callback was doing, for its error: "handling a selector key of window 1".
std::string doing(int objc, Tcl_Obj* const objv[]) {
    std::string out("handling ");
    out.append(objc > 2 ? tcl::textOf(objv[2]) : "an event").append(" of window ");
    out.append(objc > 1 ? tcl::textOf(objv[1]) : "?");
    return out;
}

int onEvent(ClientData data, Tcl_Interp* tclInterp, int objc, Tcl_Obj* const objv[]) noexcept {
    Interp& interp = *static_cast<Interp*>(data);
    if (objc < 3) return TCL_OK;
    bool stop = false;
    try {
        stop = dispatch(interp, objc, objv);
    } catch (const std::exception& e) {
        reportCallbackError(interp, doing(objc, objv), e.what());
    } catch (...) {
        reportCallbackError(interp, doing(objc, objv), "unknown failure");
    }
    Tcl_ResetResult(tclInterp);
    return stop ? TCL_BREAK : TCL_OK;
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

Tcl_Obj* shortcutCallback(int serial, std::string_view event, bool popup, std::string_view capsLockLetter) {
    return tcl::newList({kEventCommand, serial, "shortcut", event, popup ? 1 : 0, capsLockLetter, "%W", "%k", "%s"});
}

Tcl_Obj* postingCallback(int serial, std::size_t index) {
    return tcl::newList({kEventCommand, serial, "posting", indexWord(index)});
}

Tcl_Obj* popupCallback(int serial, std::size_t index) {
    return tcl::newList({kEventCommand, serial, "popup", indexWord(index), "%X", "%Y"});
}

}  // namespace gui
