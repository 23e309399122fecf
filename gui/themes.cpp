#include "gui/themes.h"

#include <tcl.h>
#include <tk.h>

#include <cctype>

#include "gui/scale.h"
#include "gui/tcl/tcl_call.h"

namespace gui {

const ColourTheme* findColourTheme(std::string_view name) {
    for (const ColourTheme& theme : kColourThemes)
        if (theme.name == name) return &theme;
    return nullptr;
}

namespace {

using tcl::newList;
using tcl::run;

// Tk's own size of a selector's arrow, in pixels.
constexpr int kSelectorArrowPixels = 14;

// Tk 9 draws clam's arrow box an odd number of pixels wide, rounding an even
// size up, where Tk 8.6 takes the size as it is; an odd size draws the same
// box in both, so the window looks alike on either.
int selectorArrowPixels(double scale) {
    const int pixels = scaledPixels(kSelectorArrowPixels, scale);
    return pixels % 2 == 0 ? pixels - 1 : pixels;
}

// Tk 9.1 takes -arrowsize as the size of the arrow itself, scales it by
// `tk scaling` and pads it (-arrowpadding, 2.25 points) on both sides: the
// box is 2 × size + 2 × padding + 1 pixels wide. 3 gives the 13 pixels that
// 8.6 and 9.0 draw at 96 DPI, and grows with the scale as they do.
constexpr int kTk91SelectorArrowSize = 3;

bool arrowSizeIsScaledByTk() {
    return TK_MAJOR_VERSION > 9 || (TK_MAJOR_VERSION == 9 && TK_MINOR_VERSION >= 1);
}

int selectorArrowSize(double scale) {
    return arrowSizeIsScaledByTk() ? kTk91SelectorArrowSize : selectorArrowPixels(scale);
}

void configureStyles(Tcl_Interp* interp, const ColourTheme& t, double scale) {
    run(interp, {"ttk::style", "configure", ".", "-background", t.window, "-foreground", t.text,
                 "-fieldbackground", t.field, "-selectbackground", t.selection,
                 "-selectforeground", t.selectionText, "-bordercolor", t.border, "-lightcolor",
                 t.window, "-darkcolor", t.border, "-troughcolor", t.idleTab, "-insertcolor",
                 t.fieldText});
    run(interp, {"ttk::style", "configure", "TFrame", "-background", t.window});
    run(interp, {"ttk::style", "configure", "TLabel", "-background", t.window, "-foreground", t.text});
    run(interp, {"ttk::style", "configure", "TButton", "-background", t.button, "-foreground", t.text,
                 "-lightcolor", t.buttonActive, "-darkcolor", t.buttonPressed});
    run(interp, {"ttk::style", "map", "TButton", "-background",
                 newList({"pressed", t.buttonPressed, "active", t.buttonActive}), "-lightcolor",
                 newList({"pressed", t.buttonPressed}), "-darkcolor",
                 newList({"pressed", t.buttonPressed})});
    run(interp, {"ttk::style", "configure", "TCombobox", "-fieldbackground", t.field, "-foreground",
                 t.fieldText, "-background", t.button, "-arrowcolor", t.text, "-arrowsize",
                 selectorArrowSize(scale)});
    // clam greys out read-only fields; ours stay input-white, and focus shows
    // as the selection colour.
    run(interp, {"ttk::style", "map", "TCombobox", "-fieldbackground",
                 newList({"readonly", t.field}), "-foreground", newList({"readonly", t.fieldText}),
                 "-background", newList({"active", t.buttonActive, "pressed", t.buttonPressed}),
                 "-selectbackground", newList({"focus", t.selection}), "-selectforeground",
                 newList({"focus", t.selectionText})});
    run(interp, {"ttk::style", "configure", "TNotebook", "-background", t.window, "-bordercolor",
                 t.border});
    run(interp, {"ttk::style", "configure", "TNotebook.Tab", "-background", t.idleTab,
                 "-foreground", t.text});
    run(interp, {"ttk::style", "map", "TNotebook.Tab", "-background",
                 newList({"selected", t.window, "active", t.buttonActive}), "-lightcolor",
                 newList({"selected", t.window})});
}

// Plain Tk widgets, and the list that a selector drops down, take their
// colours from the option database.
void addOptions(Tcl_Interp* interp, const ColourTheme& t) {
    struct Entry {
        const char* pattern;
        std::string_view value;
    };
    const Entry entries[] = {
        {"*Toplevel.background", t.window},
        {"*Canvas.background", t.window},
        {"*Label.background", t.window},
        {"*Label.foreground", t.text},
        {"*TCombobox*Listbox.background", t.field},
        {"*TCombobox*Listbox.foreground", t.fieldText},
        {"*TCombobox*Listbox.selectBackground", t.selection},
        {"*TCombobox*Listbox.selectForeground", t.selectionText},
    };
    for (const Entry& e : entries) run(interp, {"option", "add", e.pattern, e.value});
}

// The first family Tk really finds; the fallback when it finds neither, so
// that the platform's own choice goes no further astray.
std::string_view textFamily(Tcl_Interp* interp) {
    run(interp, {"font", "configure", "TkDefaultFont", "-family", kTextFamily});
    const std::string_view found = tcl::textOf(run(interp, {"font", "actual", "TkDefaultFont", "-family"}));
    const auto sameName = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    return sameName(found, kTextFamily) ? kTextFamily : kTextFallbackFamily;
}

void configureFonts(Tcl_Interp* interp) {
    const std::string_view family = textFamily(interp);
    for (const StandardFont& font : kThemeFonts)
        run(interp, {"font", "configure", font.name, "-family", family, "-size", font.points, "-weight",
                     font.bold ? "bold" : "normal"});
}

}  // namespace

void applyColourTheme(Tcl_Interp* interp, const ColourTheme& theme, bool firstUse, double scale) {
    if (firstUse) run(interp, {"ttk::style", "theme", "create", theme.name, "-parent", "clam"});
    run(interp, {"ttk::style", "theme", "use", theme.name});
    // A theme's styles are set each time it is put in force: cheap, and a
    // theme switched away from and back again looks the same.
    configureFonts(interp);
    configureStyles(interp, theme, scale);
    addOptions(interp, theme);
}

}  // namespace gui
