#include "gui/shortcuts.h"

#include <string>

#include "gui/event_command.h"
#include "gui/tcl/tcl_call.h"
#include "gui/toolkit.h"

namespace gui {
namespace {

// The sequence ends in a lower-case letter: that letter; else empty.
std::string finalLetter(const std::string& keys) {
    const std::size_t n = keys.size();
    if (n < 3 || keys[n - 1] != '>') return {};
    const char letter = keys[n - 2];
    const char before = keys[n - 3];
    if (letter < 'a' || letter > 'z' || (before != '-' && before != '<')) return {};
    return std::string(1, letter);
}

// With Caps Lock on, Tk reports the upper-case keysym: "<Control-q>" then
// arrives as "<Control-Q>". The binding of that form checks which key it was.
std::string capsLockForm(const std::string& keys, const std::string& letter) {
    std::string form = keys;
    form[form.size() - 2] = static_cast<char>(letter[0] - 'a' + 'A');
    return form;
}

std::string popupTag(const WindowState& window) { return std::string(kEventCommand) + "Popup" + std::to_string(window.serial); }

}  // namespace

void bindShortcuts(Interp& interp, const WindowState& window, const std::vector<Shortcut>& shortcuts) {
    const std::string popup = popupTag(window);
    for (const Shortcut& shortcut : shortcuts) {
        if (shortcut.keys.empty() || shortcut.event.empty())
            throw Error(std::string(kLayerName) + ": a shortcut needs a key sequence and an event (got \"" +
                        shortcut.keys + "\" → \"" + shortcut.event + "\")");
        tcl::run(interp.tcl, {"bind", window.path, shortcut.keys, namedCallback(window.serial, shortcut.event)});
        tcl::run(interp.tcl, {"bind", popup, shortcut.keys, shortcutCallback(window.serial, shortcut.event, true, "")});
        const std::string letter = finalLetter(shortcut.keys);
        if (letter.empty()) continue;
        const std::string form = capsLockForm(shortcut.keys, letter);
        tcl::run(interp.tcl, {"bind", window.path, form, shortcutCallback(window.serial, shortcut.event, false, letter)});
        tcl::run(interp.tcl, {"bind", popup, form, shortcutCallback(window.serial, shortcut.event, true, letter)});
    }
    if (shortcuts.empty()) return;
    // A selector's list is made the first time it opens: it is given the tag then.
    for (std::size_t i = 0; i < window.elements.size(); ++i) {
        if (window.elements[i].kind == ElementKind::Selector)
            tcl::run(interp.tcl, {window.elements[i].path, "configure", "-postcommand", postingCallback(window.serial, i)});
    }
}

void carryShortcuts(Interp& interp, const WindowState& window, std::string_view popupWidget) {
    const std::string tag = popupTag(window);
    const tcl::Held tags(tcl::run(interp.tcl, {"bindtags", popupWidget}));
    if (tcl::textOf(tcl::run(interp.tcl, {"lsearch", "-exact", tags.get(), tag})) != "-1") return;
    // First, so the popup is closed before its own bindings see the key.
    const tcl::Held extended(tcl::run(interp.tcl, {"linsert", tags.get(), 0, tag}));
    tcl::run(interp.tcl, {"bindtags", popupWidget, extended.get()});
}

}  // namespace gui
