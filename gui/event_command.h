#pragma once
// The Tcl command that widget callbacks, the close protocol and background
// errors call. Its callback scripts are lists:
//   tkrows_event SERIAL element INDEX   a button, selector or canvas fired
//   tkrows_event SERIAL tab INDEX       a tab group's visible tab changed
//   tkrows_event SERIAL close           the window manager asked to close
//   tkrows_event SERIAL named EVENT     a menu entry sent EVENT
//   tkrows_event SERIAL shortcut EVENT POPUP LETTER WIDGET KEYCODE STATE
//                                       a shortcut's key, perhaps in an open popup
//   tkrows_event SERIAL popup INDEX X Y a right click on a label with a menu
//   tkrows_event SERIAL posting INDEX   a selector's list is about to open
//   tkrows_event SERIAL selectorkey INDEX KEY WIDGET TYPED
//                                       Home, End or a letter on a selector or in its list
//   tkrows_event SERIAL menukey         Shift+F10 or the Menu key
//   tkrows_event 0 bgerror MESSAGE OPTIONS

#include <tcl.h>

#include <cstddef>
#include <string_view>

#include "gui/interp.h"

namespace gui {

// Registers the command and the background-error handler. Throws Error.
void installEventCommand(Interp& interp);

// Callback scripts for one window.
Tcl_Obj* elementCallback(int serial, std::size_t index);
Tcl_Obj* tabCallback(int serial, std::size_t index);
Tcl_Obj* closeCallback(int serial);
Tcl_Obj* namedCallback(int serial, std::string_view event);
// For a shortcut's binding. `popup`: bound on an open list or menu, which is
// closed first. `capsLockLetter`: bound on the key's Caps Lock form, and only
// honoured for the key that gives this letter without Caps Lock and Shift.
Tcl_Obj* shortcutCallback(int serial, std::string_view event, bool popup, std::string_view capsLockLetter);
// A selector's -postcommand: its list is about to open.
Tcl_Obj* postingCallback(int serial, std::size_t index);
// For a binding: %X and %Y, the pointer's root position, are filled in by Tk.
Tcl_Obj* popupCallback(int serial, std::size_t index);

}  // namespace gui
