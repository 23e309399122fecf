/*
 * Drives the program's window from inside the test process. Questions to widgets go straight to
 * the toolkit and are answered at once, while clicks travel through xdotool and the X server and
 * take effect when a later pass reads them. After a plain click or a tab selection the caller must
 * therefore run passes itself; choosing from a list runs its own. All drivers share one toolkit,
 * and each closes its own window.
 */
#include "tests/window/program_driver.h"

#include <cstdio>
#include <stdexcept>

#include "tests/window/process_runner.h"
#include "window/window_layout.h"

namespace windowtest {
namespace {

using Clock = std::chrono::steady_clock;

// Throws on a time-out, a failed start or a non-zero exit, so a lost gesture stops the test where
// it happened.
void xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult r = runProcess(argv);
    if (!r.finished || r.exitStatus != 0) throw std::runtime_error("xdotool failed: " + r.err);
}

}  // namespace

gui::Toolkit& sharedToolkit() {
    // Built on the first call. If loading throws, the static stays uninitialised and the next call
    // tries again. The theme is set here, before a driver can create its window.
    static std::unique_ptr<gui::Toolkit> toolkit = [] {
        std::string reason;
        auto loaded = gui::Toolkit::load("window_tests", reason, window::kWindowPixels);
        if (!loaded) throw std::runtime_error("toolkit: " + reason);
        loaded->useTheme(window::kThemeName);
        return loaded;
    }();
    return *toolkit;
}

ProgramDriver::ProgramDriver()
    : toolkit_(sharedToolkit()),
      window_(toolkit_.createWindow(window::mainWindowSpec())),
      strips_(window::drawStrips(*window_)) {}

ProgramDriver::~ProgramDriver() { window_->close(); }

std::string ProgramDriver::text(std::string_view labelKey) {
    return call({window_->pathOf(labelKey), "cget", "-text"});
}

std::string ProgramDriver::topPath() { return call({"winfo", "toplevel", window_->pathOf(window::kTabGroupKey)}); }

window::PassResult ProgramDriver::pass(gui::ReadResult* seen) {
    gui::ReadResult read = window_->read(window::kReadTimeout);
    window::PassResult result = window::handlePass(*window_, read, strips_);
    // Moved out only after handlePass has used it.
    if (seen != nullptr) *seen = std::move(read);
    return result;
}

bool ProgramDriver::passUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    // A condition that already holds costs no pass. The clock is checked between passes, so the
    // last one may run past the deadline.
    while (!done()) {
        if (Clock::now() > end) return false;
        if (pass() == window::PassResult::Leave) return false;
    }
    return true;
}

void ProgramDriver::clickAt(int x, int y) {
    // With --sync the pointer has arrived before the button goes down. Coordinates count from the
    // root window's corner.
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

void ProgramDriver::clickWidget(const std::string& path) {
    clickAt(rootX(path) + width(path) / 2, rootY(path) + height(path) / 2);
}

void ProgramDriver::selectTab(int index) {
    const std::string notebook = window_->pathOf(window::kTabGroupKey);
    const int w = width(notebook);
    int first = -1;
    int last = -1;
    // Tab titles have no widget path, so the notebook is asked which tab lies under points 2
    // pixels apart, at three heights. Hits from x = 40 to 118 put the click at 79.
    for (int x = 0; x < w; x += 2) {
        for (int y : {6, 10, 14}) {
            if (call({notebook, "identify", "tab", std::to_string(x), std::to_string(y)}) == std::to_string(index)) {
                if (first < 0) first = x;
                last = x;
            }
        }
    }
    if (first < 0) throw std::runtime_error("tab " + std::to_string(index) + " not found");
    clickAt(rootX(notebook) + (first + last) / 2, rootY(notebook) + 10);
}

void ProgramDriver::choose(std::string_view selectorKey, std::string_view colourName) {
    const std::string combo = window_->pathOf(selectorKey);
    // The list inside a ttk combobox's popdown window.
    const std::string listbox = combo + ".popdown.f.l";
    clickWidget(combo);
    const bool posted = passUntil([&] {
        // The existence test comes first, because asking whether a missing window is mapped raises
        // an error.
        return call({"winfo", "exists", listbox}) == "1" && call({"winfo", "ismapped", listbox}) == "1";
    });
    if (!posted) throw std::runtime_error("the list of " + std::string(selectorKey) + " did not open");
    int index = -1;
    const std::string size = call({listbox, "size"});
    for (int i = 0; i < std::stoi(size); ++i) {
        if (call({listbox, "get", std::to_string(i)}) == colourName) index = i;
    }
    if (index < 0) throw std::runtime_error(std::string(colourName) + " is not offered by " + std::string(selectorKey));
    // bbox is empty for a row outside the view, so the entry is scrolled in and pending redraws
    // are run first.
    call({listbox, "see", std::to_string(index)});
    call({"update", "idletasks"});
    const std::string box = call({listbox, "bbox", std::to_string(index)});
    // bbox: x y width height, relative to the listbox
    int bx = 0, by = 0, bw = 0, bh = 0;
    if (std::sscanf(box.c_str(), "%d %d %d %d", &bx, &by, &bw, &bh) != 4) {
        throw std::runtime_error("no box for entry " + std::to_string(index));
    }
    // A box of 2 19 60 17 is clicked 32 right and 27 down from the listbox's corner.
    clickAt(rootX(listbox) + bx + bw / 2, rootY(listbox) + by + bh / 2);
    const bool chosen = passUntil([&] { return call({combo, "get"}) == colourName; });
    if (!chosen) throw std::runtime_error("could not choose " + std::string(colourName));
}

void ProgramDriver::setSelector(std::string_view selectorKey, std::string_view colourName) {
    const std::string combo = window_->pathOf(selectorKey);
    call({combo, "set", colourName});
    // Setting the value alone sends no selection event, so it is generated here as a user's choice
    // would.
    call({"event", "generate", combo, "<<ComboboxSelected>>"});
}

std::string ProgramDriver::fontOf(const std::string& path) {
    std::string font;
    try {
        font = call({path, "cget", "-font"});
    } catch (const gui::Error&) {
        // ttk buttons have no font option of their own
    }
    if (!font.empty()) return font;
    std::string style = call({path, "cget", "-style"});
    // An empty -style means the widget uses the style named after its class, such as TButton.
    if (style.empty()) style = call({"winfo", "class", path});
    font = call({"ttk::style", "lookup", style, "-font"});
    return font.empty() ? "TkDefaultFont" : font;
}

int ProgramDriver::textWidth(const std::string& path) {
    // Measures the text alone, without the widget's padding.
    return std::stoi(call({"font", "measure", fontOf(path), call({path, "cget", "-text"})}));
}

std::string ProgramDriver::findWidget(const std::string& path, std::string_view cls, std::string_view text) {
    // The widget itself is tried before its children. One without a -text option raises an error,
    // which counts as no match, and the search goes on below it.
    if (cls.empty() || call({"winfo", "class", path}) == cls) {
        try {
            if (call({path, "cget", "-text"}) == text) return path;
        } catch (const gui::Error&) {
        }
    }
    const std::string children = call({"winfo", "children", path});
    // Tcl splits its own list, so quoting in it needs no parsing here.
    const std::string count = call({"llength", children});
    for (int i = 0; i < std::stoi(count); ++i) {
        std::string found = findWidget(call({"lindex", children, std::to_string(i)}), cls, text);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace windowtest
