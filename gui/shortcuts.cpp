#include "gui/shortcuts.h"

#include <string>

#include "gui/event_command.h"
#include "gui/tcl_call.h"
#include "gui/toolkit.h"

namespace gui {
namespace {

// With Caps Lock on, the X server reports the upper-case keysym: "<Control-q>"
// then arrives as "<Control-Q>". Empty when the sequence does not end in a
// lower-case letter.
std::string capsLockTwin(const std::string& keys) {
    const std::size_t n = keys.size();
    if (n < 3 || keys[n - 1] != '>') return {};
    const char letter = keys[n - 2];
    const char before = keys[n - 3];
    if (letter < 'a' || letter > 'z' || (before != '-' && before != '<')) return {};
    std::string twin = keys;
    twin[n - 2] = static_cast<char>(letter - 'a' + 'A');
    return twin;
}

}  // namespace

void bindShortcuts(Interp& interp, const WindowState& window, const std::vector<Shortcut>& shortcuts) {
    for (const Shortcut& shortcut : shortcuts) {
        if (shortcut.keys.empty() || shortcut.event.empty())
            throw Error(std::string(kLayerName) + ": a shortcut needs a key sequence and an event (got \"" +
                        shortcut.keys + "\" → \"" + shortcut.event + "\")");
        tcl::run(interp.tcl, {"bind", window.path, shortcut.keys, namedCallback(window.serial, shortcut.event)});
        const std::string twin = capsLockTwin(shortcut.keys);
        if (!twin.empty())
            tcl::run(interp.tcl, {"bind", window.path, twin, namedCallback(window.serial, shortcut.event)});
    }
}

}  // namespace gui
