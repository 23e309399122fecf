#include "gui/platform/x11/key_events.h"

#include <X11/Xutil.h>

namespace gui::platform {
namespace {

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character a keysym types, for the keysyms that map to Unicode
// directly (Latin-1, and the 0x01000000 block); 0 otherwise.
unsigned characterOf(KeySym keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<unsigned>(keysym);
    if ((keysym & 0xFF000000UL) == 0x01000000UL) return static_cast<unsigned>(keysym & 0x00FFFFFFUL);
    return 0;
}

}  // namespace

// As GTK hands keys to assistive technologies: the keysym with Shift and the
// like applied, the hardware code, the modifiers, and for the string the
// character typed or else the keysym's name ("Return", "KP_Enter"), by which
// a screen reader matches its own commands.
KeyEvent keyEventOf(const XKeyEvent& key) {
    KeyEvent out;
    out.press = key.type == KeyPress;
    out.modifiers = key.state;
    out.keycode = key.keycode;
    out.time = static_cast<std::uint32_t>(key.time);
    XKeyEvent copy = key;
    char buffer[16];
    KeySym keysym = NoSymbol;
    XLookupString(&copy, buffer, sizeof buffer, &keysym, nullptr);
    out.keysym = static_cast<unsigned>(keysym);
    if (const unsigned character = characterOf(keysym); character != 0) {
        appendUtf8(out.text, character);
    } else if (const char* name = keysym != NoSymbol ? XKeysymToString(keysym) : nullptr) {
        out.text = name;
    }
    return out;
}

}  // namespace gui::platform
