// What a screen reader is told of a key: the character it types, as GTK 3
// says it, whatever the keyboard's layout, or else the keysym's name.

// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <memory>

#include "gui/platform/x11/key_events.h"
#include "tests/support/xvfb_server.h"

namespace guitest {
namespace {

struct KeyCase {
    const char* name;
    KeySym lower, upper;  // what the key gives without and with Shift
    unsigned state;
    const char* text;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

const KeyCase kKeys[] = {
    // A Turkish keyboard's own letters.
    {"GBreve", XK_gbreve, XK_Gbreve, 0, "ğ"},
    {"ShiftGBreve", XK_gbreve, XK_Gbreve, ShiftMask, "Ğ"},
    {"SCedilla", XK_scedilla, XK_Scedilla, 0, "ş"},
    {"DotlessI", XK_idotless, XK_I, 0, "ı"},
    {"DottedCapitalI", XK_i, XK_Iabovedot, ShiftMask, "İ"},
    {"UDiaeresis", XK_udiaeresis, XK_Udiaeresis, 0, "ü"},
    // Other scripts and signs with a character.
    {"Euro", XK_EuroSign, XK_EuroSign, 0, "€"},
    {"Cyrillic", XK_Cyrillic_a, XK_Cyrillic_A, 0, "а"},
    {"UnicodeBlock", 0x1000259, 0x100018f, 0, "ə"},
    {"KeypadDigit", XK_KP_1, XK_KP_1, 0, "1"},
    // Keys whose character prints nothing go by name, Control gives the
    // control character, as in GTK.
    {"Space", XK_space, XK_space, 0, "space"},
    {"Return", XK_Return, XK_Return, 0, "Return"},
    {"KeypadEnter", XK_KP_Enter, XK_KP_Enter, 0, "KP_Enter"},
    {"Down", XK_Down, XK_Down, 0, "Down"},
    {"ControlQ", XK_q, XK_Q, ControlMask, "\x11"},
};

class KeyText : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override {
        std::string why;
        if (testsupport::sharedXvfb(why) == nullptr) {
            if (testsupport::runningUnderCi()) FAIL() << why;
            GTEST_SKIP() << why;
        }
    }
};

using Display_ = std::unique_ptr<Display, int (*)(Display*)>;

TEST_P(KeyText, IsTheCharacterTypedOrElseTheKeysymsName) {
    const KeyCase& c = GetParam();
    // A key the server's keyboard leaves unused, given this case's keysyms.
    Display_ setter(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(setter, nullptr);
    int low = 0, high = 0;
    XDisplayKeycodes(setter.get(), &low, &high);
    const KeyCode keycode = static_cast<KeyCode>(high - 2);
    KeySym keysyms[] = {c.lower, c.upper};
    XChangeKeyboardMapping(setter.get(), keycode, 2, keysyms, 1);
    XSync(setter.get(), False);

    // A new connection reads the changed keyboard.
    Display_ display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(display, nullptr);
    XKeyEvent key{};
    key.type = KeyPress;
    key.display = display.get();
    key.window = DefaultRootWindow(display.get());
    key.root = key.window;
    key.keycode = keycode;
    key.state = c.state;
    const gui::platform::KeyEvent heard = gui::platform::keyEventOf(key);
    EXPECT_EQ(heard.text, c.text);
    EXPECT_EQ(heard.keysym, c.state & ShiftMask ? c.upper : c.lower);
    EXPECT_EQ(heard.keycode, keycode);
    EXPECT_TRUE(heard.press);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyText, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace guitest
