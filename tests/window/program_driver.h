#pragma once
// Runs the program's window in this process, one pass at a time, and acts on
// it as a person would: real pointer input through xdotool against the real
// widgets, inspected through the toolkit.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/toolkit.h"
#include "gui/window.h"
#include "window/band_strip.h"
#include "window/event_loop.h"

namespace windowtest {

// The process's one toolkit, loaded on first use (DISPLAY must be set).
gui::Toolkit& sharedToolkit();

class ProgramDriver {
public:
    // Builds the window as the program does at start-up, strips included.
    ProgramDriver();
    ~ProgramDriver();

    gui::Toolkit& tk() { return toolkit_; }
    gui::Window& window() { return *window_; }
    const window::Strips& strips() const { return strips_; }

    std::string call(std::initializer_list<std::string_view> words) { return toolkit_.call(words); }
    std::string text(std::string_view labelKey);
    std::string topPath();

    // One read of the program's loop and the pass over it.
    window::PassResult pass(gui::ReadResult* seen = nullptr);
    // Passes until `done` holds or the deadline passes; false on time-out or leaving.
    bool passUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(10));

    // Real input.
    void clickAt(int rootX, int rootY);
    void clickWidget(const std::string& path);
    void selectTab(int index);                         // clicks the tab's title
    void choose(std::string_view selectorKey, std::string_view colourName);  // opens the list, clicks the entry
    // Quick input for cases that are about the result, not the gesture.
    void setSelector(std::string_view selectorKey, std::string_view colourName);

    // The first widget under `path` (depth first) of Tk class `cls` (any when
    // empty) showing `text`; empty when there is none.
    std::string findWidget(const std::string& path, std::string_view cls, std::string_view text);

    // The font a widget draws its text in: its own, else its ttk style's.
    std::string fontOf(const std::string& path);
    // Pixels the widget's text needs on one line.
    int textWidth(const std::string& path);

    int rootX(const std::string& path) { return std::stoi(call({"winfo", "rootx", path})); }
    int rootY(const std::string& path) { return std::stoi(call({"winfo", "rooty", path})); }
    int width(const std::string& path) { return std::stoi(call({"winfo", "width", path})); }
    int height(const std::string& path) { return std::stoi(call({"winfo", "height", path})); }

private:
    gui::Toolkit& toolkit_;
    std::unique_ptr<gui::Window> window_;
    window::Strips strips_;
};

}  // namespace windowtest
