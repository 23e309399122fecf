#pragma once
// Keys as the X server gives them, in the form assistive technologies take.

#include <X11/Xlib.h>

#include "gui/platform/x11/atspi/key_event.h"

namespace gui::platform {

KeyEvent keyEventOf(const XKeyEvent& key);

}  // namespace gui::platform
