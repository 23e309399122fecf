#pragma once
// A key as the keyboard gave it to a window, handed to assistive
// technologies before the window acts on it: their own commands (a screen
// reader's where-am-I, say-all, review keys) need every key, and may keep it.

#include <cstdint>
#include <string>

namespace gui::platform {

struct KeyEvent {
    bool press = true;        // false: released
    unsigned modifiers = 0;   // the X state mask: Shift, Control, Mod1...
    unsigned keysym = 0;
    unsigned keycode = 0;     // the hardware code
    std::string text;         // what the key types, or else its keysym's name
    std::uint32_t time = 0;   // the server's time stamp, in ms
};

}  // namespace gui::platform
