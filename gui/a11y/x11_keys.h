#pragma once
// An X key event as assistive technologies take it.

#include <tk.h>

#include "gui/a11y/key_event.h"

namespace gui::a11y {

KeyEvent keyEventOf(const XKeyEvent& key);

}  // namespace gui::a11y
