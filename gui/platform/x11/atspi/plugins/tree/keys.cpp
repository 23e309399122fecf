/*
 * Holds one process-wide list of key listeners and passes each key event to them in the order they
 * were added.
 */
#include "gui/platform/x11/atspi/plugins/tree/keys.h"

#include <string>
#include <vector>

namespace gui::platform::atk {
namespace {

struct KeyListener {
    guint id;
    AtkKeySnoopFunc listener;
    gpointer data;
};

std::vector<KeyListener>& keyListeners() {
    static std::vector<KeyListener> listeners;
    return listeners;
}

}  // namespace

guint addKeyEventListener(AtkKeySnoopFunc listener, gpointer data) {
    // Ids start at 1, which leaves 0 to mean that nothing was added.
    static guint lastId = 0;
    if (listener == nullptr) return 0;
    keyListeners().push_back(KeyListener{++lastId, listener, data});
    return lastId;
}

void removeKeyEventListener(guint id) {
    std::erase_if(keyListeners(), [id](const KeyListener& l) { return l.id == id; });
}

// One that keeps the key keeps it from the window.
bool offerToListeners(const KeyEvent& key) {
    AtkKeyEventStruct event{};
    event.type = key.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = key.modifiers;
    event.keyval = key.keysym;
    // ATK's string field is a non-const pointer, so it gets a copy, which has to live until the
    // last listener returns.
    std::string text = key.text;
    event.string = text.data();
    event.length = static_cast<gint>(text.size());
    event.keycode = static_cast<guint16>(key.keycode);
    event.timestamp = key.time;
    bool kept = false;
    // A copy: a listener may remove itself while it is called.
    const std::vector<KeyListener> listeners = keyListeners();
    // The call stands left of the ||, so listeners after one that kept the key are still called.
    for (const KeyListener& l : listeners) kept = l.listener(&event, l.data) != 0 || kept;
    return kept;
}

}  // namespace gui::platform::atk
