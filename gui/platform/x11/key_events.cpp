#include "gui/platform/x11/key_events.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace gui::platform {
namespace {

struct KeysymCharacter {
    unsigned keysym;
    char32_t character;
};

constexpr auto legacyKeysymCharacters = [] {
    KeysymCharacter rows[]{
#include "keysym_characters.inc"
        // The keypad's own characters, which the X headers do not note.
        {0xffaa, U'*'}, {0xffab, U'+'}, {0xffac, U','}, {0xffad, U'-'}, {0xffae, U'.'}, {0xffaf, U'/'},
        {0xffb0, U'0'}, {0xffb1, U'1'}, {0xffb2, U'2'}, {0xffb3, U'3'}, {0xffb4, U'4'}, {0xffb5, U'5'},
        {0xffb6, U'6'}, {0xffb7, U'7'}, {0xffb8, U'8'}, {0xffb9, U'9'}, {0xffbd, U'='},
    };
    std::sort(std::begin(rows), std::end(rows), [](auto a, auto b) { return a.keysym < b.keysym; });
    return std::to_array(rows);
}();

// Characters that print nothing visible (controls, spaces, format marks):
// for those a screen reader is given the keysym's name, as GTK does.
constexpr std::array<std::pair<char32_t, char32_t>, 14> invisibleCharacters{{
    {0x0000, 0x0020}, {0x007f, 0x00a0}, {0x00ad, 0x00ad}, {0x0600, 0x0605}, {0x061c, 0x061c},
    {0x06dd, 0x06dd}, {0x070f, 0x070f}, {0x1680, 0x1680}, {0x180e, 0x180e}, {0x2000, 0x200f},
    {0x2028, 0x202f}, {0x205f, 0x206f}, {0x3000, 0x3000}, {0xfeff, 0xfeff},
}};

bool visible(char32_t c) {
    return std::none_of(invisibleCharacters.begin(), invisibleCharacters.end(),
                        [c](const auto& range) { return c >= range.first && c <= range.second; }) &&
           !(c >= 0xd800 && c <= 0xdfff) && c <= 0x10ffff;
}

// The character a keysym types, 0 for none: Latin-1 and the Unicode block
// map directly, the older sets (Latin-2 to 9, Cyrillic, Greek...) by table.
char32_t characterOf(KeySym keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return static_cast<char32_t>(keysym);
    if ((keysym & 0xff000000UL) == 0x01000000UL) return static_cast<char32_t>(keysym & 0x00ffffffUL);
    const auto row = std::lower_bound(legacyKeysymCharacters.begin(), legacyKeysymCharacters.end(), keysym,
                                      [](const KeysymCharacter& r, KeySym k) { return r.keysym < k; });
    return row != legacyKeysymCharacters.end() && row->keysym == keysym ? row->character : 0;
}

// With Control held, Xlib's (and GTK's) control character of a key.
char32_t withControl(char32_t c) {
    if ((c >= U'@' && c < 0x7f) || c == U' ') return c & 0x1f;
    if (c >= U'3' && c <= U'7') return c - (U'3' - 0x1b);
    if (c == U'8') return 0x7f;
    if (c == U'/') return U'_' & 0x1f;
    if (c == U'2') return 0;
    return c;
}

void appendUtf8(std::string& out, char32_t code) {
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

}  // namespace

// As GTK 3 hands keys to assistive technologies: the keysym with Shift and
// the like applied, the hardware code, the modifiers, and for the string the
// character typed ("ğ", "İ", "€"; with Control its control character), or
// else the keysym's name ("Return", "space", "KP_Enter"), by which a screen
// reader matches its own commands.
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
    char32_t character = keysym != NoSymbol ? characterOf(keysym) : 0;
    const bool control = (key.state & ControlMask) != 0;
    if (control && character != 0) character = withControl(character);
    if (character != 0 && (control || visible(character))) {
        appendUtf8(out.text, character);
    } else if (const char* name = keysym != NoSymbol ? XKeysymToString(keysym) : nullptr) {
        out.text = name;
    }
    return out;
}

}  // namespace gui::platform
