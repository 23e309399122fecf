#pragma once
// A realised window: find its elements by key, change label texts and canvas
// fills, and read the next event with a time-out.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/elements.h"

namespace gui {

struct Interp;
struct WindowState;

// The value of every keyed element that has one: a selector's chosen entry and
// a tab group's visible tab key, in the order the elements were laid out.
class Values {
public:
    // Throws gui::Error naming the key when no element with a value has it.
    const std::string& at(std::string_view key) const;
    const std::string* find(std::string_view key) const;
    const std::vector<std::pair<std::string, std::string>>& all() const { return entries_; }

    std::vector<std::pair<std::string, std::string>> entries_;
};

// Event of a read that ended because its time-out passed.
inline constexpr std::string_view kTimeoutEvent = "__TIMEOUT__";

struct ReadResult {
    enum class Outcome { Event, Timeout, Closed };
    Outcome outcome = Outcome::Timeout;
    std::string event;  // key (or caption) of the element; kTimeoutEvent; empty when closed
    Values values;
};

using CanvasItem = long;

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Returns at once with the first event (the oldest, when several are
    // queued), or after `timeout` with Outcome::Timeout, or with
    // Outcome::Closed when the user has closed the window with the title-bar
    // control or the window was destroyed otherwise; once Closed, always
    // Closed. After close() it throws Error.
    ReadResult read(std::chrono::milliseconds timeout);

    // True when an element with this key exists.
    bool has(std::string_view key) const;

    // Setting what is already there does no toolkit work.
    // Throws Error unless the key names a label.
    void setText(std::string_view labelKey, std::string_view text);

    // The caption a label shows now. Throws Error unless the key names a label.
    const std::string& text(std::string_view labelKey) const;

    // What a screen reader says for an element beyond what it shows: its
    // name (a canvas shows no text to take one from) and its description (a
    // change of it is read out while the element has the focus). Setting what
    // is already there does nothing. Throws Error for an unknown key.
    void setAccessibleName(std::string_view key, std::string_view name);
    void setAccessibleDescription(std::string_view key, std::string_view description);

    // Makes `text` the CLIPBOARD selection, owned by this window, for other
    // programs to paste.
    void copyToClipboard(std::string_view text);

    // Rectangle between two corners in the canvas's coordinate box. An empty
    // fill leaves the inside transparent. Returns the canvas's item handle.
    CanvasItem drawRectangle(std::string_view canvasKey, Point a, Point b,
                             std::string_view outline, std::string_view fill = {});

    // Changes an item's fill through the canvas's item configuration; setting
    // the fill it already has does no toolkit work. The item must come from
    // drawRectangle on that canvas.
    void setFill(std::string_view canvasKey, CanvasItem item, std::string_view colour);

    // Destroys the window; further calls on it throw Error. Idempotent.
    void close();
    bool closed() const;

    // Tk path name of a keyed element, for tests and benchmarks that look at
    // the real widgets.
    std::string pathOf(std::string_view key) const;

private:
    friend class Toolkit;
    Window(Interp& interp, std::unique_ptr<WindowState> state);
    // Once every element exists: follow each selector's variable.
    void watchSelectors();
    Interp& interp_;
    std::unique_ptr<WindowState> state_;
};

}  // namespace gui
