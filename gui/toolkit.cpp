#include "gui/toolkit.h"

#include <tk.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "gui/accessibility.h"
#include "gui/event_command.h"
#include "gui/initial_focus.h"
#include "gui/interp.h"
#include "gui/platform/desktop.h"
#include "gui/rescale.h"
#include "gui/scale.h"
#include "gui/selector_keys.h"
#include "gui/shortcuts.h"
#include "gui/steady_text_cursor.h"
#include "gui/tcl/interpreter.h"
#include "gui/tcl/loop_deadline.h"
#include "gui/tcl/tcl_call.h"
#include "gui/tcl/tk_paths.h"
#include "gui/themes.h"
#include "gui/tk_scaling.h"
#include "gui/window.h"
#include "gui/window_builder.h"
#include "gui/window_identity.h"
#include "gui/window_state.h"

namespace gui {

std::unique_ptr<Toolkit> Toolkit::load(const char* argv0, std::string& reason, Size largestWindow) {
    platform::installNotifier();
    Tcl_Interp* tclInterp = tcl::createInterpreter(argv0, reason);
    if (tclInterp == nullptr) return nullptr;
    // Tk's own reason (no display, display refused, no library) is the most
    // useful thing to pass on.
    if (!platform::initTk(tclInterp)) {
        reason = tcl::discardInterpreter(tclInterp);
        return nullptr;
    }
    auto interp = std::make_unique<Interp>();
    interp->tcl = tclInterp;
    try {
        installEventCommand(*interp);
        // Tk's own main window stays hidden; every Window is a toplevel of its
        // own, so windows can come and go while Tk lives on.
        tcl::run(tclInterp, {"wm", "withdraw", "."});
        // Likewise no input context for each widget window, each one a round
        // trip to the window system.
        tcl::run(tclInterp, {"tk", "useinputmethods", "0"});
        keepTextCursorSteady(tclInterp);
        // Before any widget exists, so every one is made at the desktop's scale.
        const platform::Placement placement = platform::windowPlacement(tclInterp);
        interp->largestWindow = largestWindow;
        interp->scale = fittingScale(scaleForDpi(placement.dpi), largestWindow, placement.workArea);
        interp->placeIn = placement.placeIn;
        platform::drawTextAtScale(tclInterp, interp->scale);
        applyTkScaling(tclInterp, interp->scale, interp->standardFontSizes);
    } catch (const Error& e) {
        reason = e.what();
        Tcl_DeleteInterp(tclInterp);
        return nullptr;
    }
    return std::unique_ptr<Toolkit>(new Toolkit(std::move(interp)));
}

Toolkit::Toolkit(std::unique_ptr<Interp> interp) : interp_(std::move(interp)) {}

namespace {

// Windows still open are taken off the screen, and closed ones' requests
// sent, before anything that may wait on a bus: the user sees the program
// gone at once.
void withdrawAll(Interp& interp) {
    for (auto& [serial, window] : interp.windows) {
        if (window->destroyed) continue;
        try {
            tcl::run(interp.tcl, {"wm", "withdraw", window->path});
        } catch (const Error&) {
            // gone meanwhile: nothing to withdraw
        }
    }
    if (const Tk_Window main = Tk_MainWindow(interp.tcl)) platform::sendPendingRequests(main);
}

}  // namespace

Toolkit::~Toolkit() {
    withdrawAll(*interp_);
    stopAccessibility();
    // Windows left open must not touch the interpreter after this.
    for (auto& [serial, window] : interp_->windows) window->toolkitGone = true;
    Tcl_DeleteInterp(interp_->tcl);
}

double Toolkit::scale() const { return interp_->scale; }

std::vector<std::string_view> Toolkit::themeNames() {
    std::vector<std::string_view> names;
    for (const ColourTheme& theme : kColourThemes) names.push_back(theme.name);
    return names;
}

void Toolkit::useTheme(std::string_view name) {
    const ColourTheme* theme = findColourTheme(name);
    if (theme == nullptr) {
        std::string known;
        for (std::string_view n : themeNames()) known += (known.empty() ? "" : ", ") + std::string(n);
        throw Error(std::string(kLayerName) + ": unknown colour theme \"" + std::string(name) +
                    "\" (known: " + known + ")");
    }
    const bool firstUse = !interp_->createdThemes.contains(name);
    applyColourTheme(interp_->tcl, *theme, firstUse, interp_->scale);
    interp_->createdThemes.emplace(name);
    interp_->theme = theme;
    interp_->buttonStyles.clear();  // styles belong to the theme they were made in
}

std::string Toolkit::call(std::initializer_list<std::string_view> words) {
    if (words.size() == 0) throw Error(std::string(kLayerName) + ": call needs a command");
    std::vector<tcl::Held> held;
    std::vector<Tcl_Obj*> objects;
    held.reserve(words.size());
    for (std::string_view w : words) {
        held.emplace_back(tcl::newString(w));
        objects.push_back(held.back().get());
    }
    interp_->needsSettle = true;
    return std::string(tcl::textOf(tcl::run(interp_->tcl, objects)));
}

std::vector<std::string> Toolkit::takeBackgroundErrors() {
    return std::exchange(interp_->backgroundErrors, {});
}

namespace {

// Runs the event loop until the toplevel is mapped or a bounded wait has
// passed, then until nothing is left to do or a shorter bound has passed:
// work that re-arms itself at once never leaves nothing to do.
void realise(WindowState& window) {
    using Clock = LoopDeadline::Clock;
    {
        const LoopDeadline mapLimit(Clock::now() + std::chrono::seconds(5));
        while (!window.destroyed && !Tk_IsMapped(window.tkWindow) && !mapLimit.reached()) {
            Tcl_DoOneEvent(TCL_ALL_EVENTS);
            // Tk lays out and maps from idle handlers, which a turn of the loop
            // reaches only when no timer or other event is due.
            Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT);
        }
    }
    const auto settled = Clock::now() + std::chrono::milliseconds(500);
    while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) != 0 && Clock::now() < settled) {
    }
}

// Creation queues events of its own (a tab group announces its first tab),
// which are not the user's. They are dispatched and dropped while the window
// has never been shown, so nothing the user does can be among them: a close
// request that comes as the window appears is kept for the first read.
void dropCreationEvents(WindowState& window) {
    while (Tcl_DoOneEvent(TCL_WINDOW_EVENTS | TCL_DONT_WAIT) != 0) {
    }
    window.events.clear();
}

}  // namespace

void showBuiltWindow(Interp& interp, WindowState& window) {
    window.shown = true;
    tcl::run(interp.tcl, {"wm", "deiconify", window.path});
    realise(window);
    if (!window.destroyed) followDesktopScale(interp, window);
    // Tk on Windows drops a focus given to a widget inside a tab that was
    // not mapped yet; given again once the window is up, it holds there too.
    if (!window.destroyed) focusFirstSelector(interp, window);
    showIcons(interp, window, std::exchange(window.pendingIcons, {}));
    interp.needsSettle = true;
}

std::unique_ptr<Window> Toolkit::buildWindow(const WindowSpec& layout) {
    if (layout.pixels.width <= 0 || layout.pixels.height <= 0)
        throw Error(std::string(kLayerName) + ": window \"" + layout.title + "\" needs a positive size");
    Interp& interp = *interp_;
    requireTitleFits(interp, layout.title);
    auto state = std::make_unique<WindowState>();
    WindowState& window = *state;
    window.serial = interp.nextWindowSerial++;
    window.path = toplevelPathFor(interp, layout.identity);
    tcl::Command toplevel{"toplevel", window.path};
    if (!layout.identity.className.empty()) toplevel.add({"-class", layout.identity.className});
    // Given here: the option database's Toplevel entry misses a toplevel of
    // a class of its own, which would keep each platform's grey below the rows.
    if (interp.theme != nullptr) toplevel.add({"-background", interp.theme->window});
    toplevel.run(interp.tcl);
    window.tkWindow = tcl::windowAt(interp.tcl, window.path);
    window.pixels = layout.pixels;
    if (window.tkWindow == nullptr) throw Error(std::string(kLayerName) + ": toplevel vanished");
    Tk_CreateEventHandler(window.tkWindow, StructureNotifyMask, onToplevelStructure, &window);
    interp.windows.emplace(window.serial, &window);
    // From here the Window owns the toplevel and destroys it if building fails.
    std::unique_ptr<Window> result(new Window(interp, std::move(state)));

    const int width = scaledPixels(layout.pixels.width, interp.scale);
    const int height = scaledPixels(layout.pixels.height, interp.scale);
    // Appended piece by piece: GCC 12 at -O2 reports a false overlap
    // (-Wrestrict) for a chain of "+" + std::to_string(...).
    std::string geometry = std::to_string(width);
    geometry.append("x").append(std::to_string(height));
    if (const std::optional<ScreenArea>& room = interp.placeIn) {
        // Centred on its room; wholly on the screen where the room is
        // smaller than the window.
        const auto screen = [&](const char* side) {
            return std::stoi(std::string(tcl::textOf(tcl::run(interp.tcl, {"winfo", side, window.path}))));
        };
        const auto place = [](int start, int room, int size, int screen) {
            return std::clamp(start + (room - size) / 2, 0, std::max(0, screen - size));
        };
        geometry.append("+").append(std::to_string(place(room->x, room->width, width, screen("screenwidth"))));
        geometry.append("+").append(std::to_string(place(room->y, room->height, height, screen("screenheight"))));
    }
    tcl::run(interp.tcl, {"wm", "title", window.path, layout.title});
    // A fixed geometry keeps rows wider than the window from widening it; they
    // are cut at the right edge instead.
    tcl::run(interp.tcl, {"wm", "geometry", window.path, geometry});
    tcl::run(interp.tcl, {"wm", "resizable", window.path, 0, 0});
    tcl::run(interp.tcl, {"wm", "protocol", window.path, "WM_DELETE_WINDOW", closeCallback(window.serial)});
    buildRows(interp, window, window.path, layout.rows);
    bindShortcuts(interp, window, layout.shortcuts);
    bindMenuKey(interp, window);
    focusFirstSelector(interp, window);
    result->watchSelectors();
    dropCreationEvents(window);
    announceWindow(interp, window, layout);
    window.pendingIcons = layout.identity.iconPngs;
    interp.needsSettle = true;
    return result;
}

}  // namespace gui
