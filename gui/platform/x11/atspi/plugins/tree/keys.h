#pragma once
// Keys reach the bridge through ATK's key listeners: the bridge adds its own
// as it starts, and every listener hears every key, as GTK does it.

#include <atk/atk.h>

#include "gui/platform/x11/atspi/key_event.h"

namespace gui::platform::atk {

guint addKeyEventListener(AtkKeySnoopFunc listener, gpointer data);
void removeKeyEventListener(guint id);

// True when a listener kept the key from the window.
bool offerToListeners(const KeyEvent& key);

}  // namespace gui::platform::atk
