#pragma once
// Loading the toolkit and choosing a colour theme. One Toolkit per process; it
// owns the Tcl interpreter that every window of the process lives in.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/elements.h"
#include "gui/tcl/layer_error.h"

namespace gui {

class Window;
struct Interp;  // the Tcl interpreter and the layer's bookkeeping

class Toolkit {
public:
    // Creates the interpreter and initialises Tcl, Tk and ttk. On failure
    // returns nullptr and puts the toolkit's own reason (for example
    // "no display name and no $DISPLAY environment variable") in `reason`.
    // The scale is capped so that a window of `largestWindow` pixels of ours,
    // with its frame, fits the screen's work area (by default, the frame alone).
    static std::unique_ptr<Toolkit> load(const char* argv0, std::string& reason,
                                         Size largestWindow = {});

    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    // Screen pixels per pixel given to the layer (window and canvas sizes,
    // wrap widths, and text through its DPI): the desktop's DPI / 96 to a
    // quarter, at least 1, and no larger than the screen holds.
    double scale() const;

    // Names of the colour themes the layer knows.
    static std::vector<std::string_view> themeNames();

    // Selects a colour theme for every element made afterwards; call it before
    // creating a window. Throws Error for a name that is not in themeNames().
    void useTheme(std::string_view name);

    // Creates the window from its rows and realises it on screen at once, so
    // canvases can be drawn on before the first read.
    std::unique_ptr<Window> createWindow(const WindowSpec& layout);

    // Creates the window as createWindow does but leaves it hidden until
    // Window::show(): what the program draws, sets or reads before that is
    // in the window's first frame. The icons' bytes must outlive show().
    std::unique_ptr<Window> buildWindow(const WindowSpec& layout);

    // Runs one Tcl command whose words are passed as separate objects (never
    // parsed as a script) and returns its result; throws Error on a Tcl error.
    // For tests and benchmarks that look at or drive the real widgets.
    std::string call(std::initializer_list<std::string_view> words);

    // Errors raised inside callbacks since the last call, oldest first. They
    // are recorded here instead of being shown in a dialog.
    std::vector<std::string> takeBackgroundErrors();

private:
    explicit Toolkit(std::unique_ptr<Interp> interp);
    std::unique_ptr<Interp> interp_;
};

}  // namespace gui
