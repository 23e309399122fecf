#pragma once
// The element rows of the main window: a tab per band scheme, each with its
// band strip, two result lines and one selector per band, over a footer with
// the Exit button, the maker's name and the link to the maker's web site.

#include <array>
#include <string>
#include <string_view>

#include "core/colour_tables.h"
#include "gui/elements.h"

namespace window {

inline constexpr std::string_view kWindowTitle = "Direnç Renk Seçimi";
inline constexpr gui::Size kWindowPixels{720, 480};
inline constexpr std::string_view kThemeName = "LightGrey6";

inline constexpr std::string_view kTabGroupKey = "-TGRUP-";
inline constexpr std::string_view kLinkKey = "-BTNURL-";
// The Exit button has no key, so its caption is its event.
inline constexpr std::string_view kExitEvent = "Çıkış";
// Ctrl+C and the result lines' menu: the visible tab's two lines to the clipboard.
inline constexpr std::string_view kCopyEvent = "-KOPYALA-";
inline constexpr std::string_view kCopyCaption = "Kopyala";

// How the desktop knows the window: WM_CLASS ("direnc", "Direnc"), the class
// matching StartupWMClass in the desktop entry.
inline constexpr std::string_view kWindowInstance = "direnc";
inline constexpr std::string_view kWindowClass = "Direnc";

struct KeyShortcut {
    std::string_view keys;
    std::string_view event;
};

// Ctrl+Q and Ctrl+W leave as "Çıkış" does; Ctrl+C copies the result.
inline constexpr std::array<KeyShortcut, 3> kShortcuts{{
    {"<Control-q>", kExitEvent},
    {"<Control-w>", kExitEvent},
    {"<Control-c>", kCopyEvent},
}};

// Keys and captions that differ from tab to tab, one row per band scheme.
struct TabKeys {
    core::BandScheme scheme;
    std::string_view title;
    std::string_view tabKey;
    std::string_view canvasKey;
    std::string_view firstLineKey;
    std::string_view secondLineKey;
};

inline constexpr std::array<TabKeys, 3> kTabKeys{{
    {core::BandScheme::Bands4, "4 Bant", "-BANT4-", "graph4", "-YAZ41-", "-YAZ42-"},
    {core::BandScheme::Bands5, "5 Bant", "-BANT5-", "graph5", "-YAZ51-", "-YAZ52-"},
    {core::BandScheme::Bands6, "6 Bant", "-BANT6-", "graph6", "-YAZ61-", "-YAZ62-"},
}};

const TabKeys& tabKeysOf(core::BandScheme scheme);

// Header over a band's selector, by slot number 1..6; the trailing blanks are
// part of the captions.
inline constexpr std::array<std::string_view, 6> kHeaderBySlot{
    "1.Bant   ", "2.Bant   ", "Çarpan   ", "Tolerans ", "3.Bant   ", "TCR     ",
};

// Result labels before their tab is first shown.
inline constexpr std::string_view kFirstLineInitial = "Direnç değeri...";
inline constexpr std::string_view kSecondLineInitial = "...";

// A result line can be wider than the window when the font is wider than
// Arial; it then wraps inside the window instead of running past its edge.
inline constexpr int kResultWrapPixels = 680;

// "-COMBO" + band count + slot number + "-", e.g. "-COMBO55-". Kept as
// constants: every pass of the loop looks its tab's keys up.
inline constexpr std::array<std::array<std::string_view, 6>, 3> kSelectorKeys{{
    {"-COMBO41-", "-COMBO42-", "-COMBO43-", "-COMBO44-", "-COMBO45-", "-COMBO46-"},
    {"-COMBO51-", "-COMBO52-", "-COMBO53-", "-COMBO54-", "-COMBO55-", "-COMBO56-"},
    {"-COMBO61-", "-COMBO62-", "-COMBO63-", "-COMBO64-", "-COMBO65-", "-COMBO66-"},
}};

// Throws std::out_of_range for a slot number outside 1..6.
std::string_view selectorKey(core::BandScheme scheme, int slotNumber);

gui::Rows bant4Layout();
gui::Rows bant5Layout();
gui::Rows bant6Layout();

// The whole window: title, size, its six rows, identity and shortcuts.
gui::WindowSpec mainWindowSpec();

}  // namespace window
