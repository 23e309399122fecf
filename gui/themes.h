#pragma once
// The named colour themes and how one is put in force.

#include <array>
#include <string_view>

struct Tcl_Interp;

namespace gui {

struct ColourTheme {
    std::string_view name;
    std::string_view window;         // window, frames, labels, selected tab
    std::string_view text;
    std::string_view field;          // selector box and its drop-down list
    std::string_view fieldText;
    std::string_view button;
    std::string_view buttonActive;   // under the pointer
    std::string_view buttonPressed;
    std::string_view idleTab;
    std::string_view selection;      // highlighted entry of a drop-down list
    std::string_view selectionText;
    std::string_view border;
};

inline constexpr std::array kColourThemes{
    ColourTheme{"LightGrey6", "#e3e3e1", "#1d1d1f", "#ffffff", "#1d1d1f", "#a9a9a7", "#bcbcba",
                "#8e8e8c", "#cbcbc9", "#4d6f94", "#ffffff", "#8a8a88"},
    ColourTheme{"DarkGrey9", "#2f3033", "#ececec", "#45474b", "#ececec", "#5b5d62", "#6d7075",
                "#4a4c50", "#3a3b3f", "#8aa9c8", "#111214", "#1e1f21"},
    ColourTheme{"Sand3", "#efe6d2", "#2b2118", "#fffaf0", "#2b2118", "#c9b48f", "#d8c6a4",
                "#b29d78", "#e0d3b8", "#7a5230", "#fffaf0", "#a08c6a"},
};

// The text of every widget that has no font of its own (tab titles,
// captions, selectors and their lists), named alike on every platform so the
// window comes out the same on each rather than in each platform's default
// (Tk's Tahoma 8 on Windows, whatever fontconfig calls "sans-serif" on
// Linux). Liberation Sans is the program's own font on Linux; Arial, of
// the same widths letter for letter, comes with every Windows 10.
inline constexpr std::string_view kTextFamily = "Liberation Sans";
inline constexpr std::string_view kTextFallbackFamily = "Arial";

struct StandardFont {
    std::string_view name;  // Tk's own
    int points;
    bool bold;
};

// Tk's standard fonts at the sizes and weights Tk gives them on Linux.
inline constexpr std::array<StandardFont, 8> kThemeFonts{{
    {"TkDefaultFont", 10, false},
    {"TkTextFont", 10, false},
    {"TkHeadingFont", 10, true},
    {"TkCaptionFont", 12, true},
    {"TkTooltipFont", 9, false},
    {"TkIconFont", 10, false},
    {"TkMenuFont", 10, false},
    {"TkSmallCaptionFont", 9, false},
}};

constexpr bool themeNamesAreUnique() {
    for (std::size_t i = 0; i < kColourThemes.size(); ++i)
        for (std::size_t j = i + 1; j < kColourThemes.size(); ++j)
            if (kColourThemes[i].name == kColourThemes[j].name) return false;
    return true;
}
static_assert(themeNamesAreUnique());

// The theme of that name, or nullptr.
const ColourTheme* findColourTheme(std::string_view name);

// Creates the ttk theme on first use, makes it current, sets the standard
// fonts and the option database for the plain Tk widgets made afterwards.
// Pixel figures of the styles are multiplied by `scale`. Throws Error.
void applyColourTheme(Tcl_Interp* interp, const ColourTheme& theme, bool firstUse, double scale);

}  // namespace gui
