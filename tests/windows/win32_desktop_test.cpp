// The Windows back end of the layer's platform seam, under Wine: which
// addresses reach the shell, how letters are matched with Caps Lock on, and
// where a new window is placed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "gui/platform/desktop.h"
#include "gui/web_address.h"

namespace {

// Anything but a plain https address would make the shell open a file or
// start a program; none of these may reach it (none opens a browser here).
const char* const kRefusedAddresses[] = {
    "",
    "https://",
    "http://www.example.org",
    "file:///C:/Windows/notepad.exe",
    "C:\\Windows\\notepad.exe",
    "notepad.exe",
    "mailto:someone@example.org",
    "https://www.example.org\" C:\\Windows\\notepad.exe",
    "https://www.example.org C:\\Windows\\notepad.exe",
    "https://www.example.org\nnotepad",
    "\xff\xfe",
};

TEST(Win32Desktop, OnlyHttpsAddressesGoToTheShell) {
    for (const char* address : kRefusedAddresses) EXPECT_FALSE(gui::openUrl(address)) << address;
}

struct KeyCase {
    int keycode;
    const char* letter;
    bool matches;
};

// Tk on Windows reports the virtual-key code, which is the capital letter.
constexpr KeyCase kKeys[] = {
    {'Q', "q", true},  {'W', "w", true},  {'C', "c", true},   {'Q', "w", false}, {'q', "q", false},
    {'Q', "Q", false}, {'Q', "", false},  {'Q', "qq", false}, {VK_F4, "s", false}, {'1', "1", false},
};

TEST(Win32Desktop, CapsLockLettersAreMatchedByTheirKey) {
    for (const KeyCase& c : kKeys) {
        EXPECT_EQ(gui::platform::isCapsLockFormOf(nullptr, c.keycode, 0, c.letter), c.matches)
            << "key code " << c.keycode << ", letter \"" << c.letter << "\"";
    }
}

TEST(Win32Desktop, PlacementIsTheMonitorsScaleAndWorkArea) {
    const gui::platform::Placement placement = gui::platform::windowPlacement(nullptr);
    // The process is per-monitor aware, so the monitor's DPI is the system's
    // setting here (one monitor), not a stretched 96.
    EXPECT_EQ(placement.dpi, static_cast<double>(GetDpiForSystem()));
    EXPECT_GT(placement.workArea.width, 0);
    EXPECT_GT(placement.workArea.height, 0);
    EXPECT_LE(placement.workArea.width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_LE(placement.workArea.height, GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

}  // namespace
