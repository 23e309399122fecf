#include "gui/window.h"

#include <tk.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "gui/a11y/access_hooks.h"
#include "gui/accessibility.h"
#include "gui/callback_errors.h"
#include "gui/interp.h"
#include "gui/platform/desktop.h"
#include "gui/tcl/layer_error.h"
#include "gui/tcl/loop_deadline.h"
#include "gui/tcl/tcl_call.h"
#include "gui/toolkit.h"
#include "gui/window_state.h"

namespace gui {

std::string_view kindName(ElementKind kind) {
    switch (kind) {
        case ElementKind::Label: return "label";
        case ElementKind::Selector: return "selector";
        case ElementKind::Button: return "button";
        case ElementKind::Canvas: return "canvas";
        case ElementKind::TabGroup: return "tab group";
        case ElementKind::Tab: return "tab";
    }
    return "element";
}

void onToplevelStructure(ClientData data, XEvent* event) noexcept {
    if (event->type == DestroyNotify) static_cast<WindowState*>(data)->destroyed = true;
}

const std::string* Values::find(std::string_view key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

const std::string& Values::at(std::string_view key) const {
    if (const std::string* value = find(key)) return *value;
    fail("no element with a value has the key " + inQuotes(key));
}


Window::~Window() { close(); }

bool Window::closed() const { return state_->closedByUs || state_->destroyed || state_->toolkitGone; }

namespace {

void requireOpen(const WindowState& window) {
    if (window.toolkitGone) fail("the toolkit was unloaded before this window");
    if (window.closedByUs || window.destroyed) fail("window " + window.path + " is closed");
}

PlacedElement& elementOf(WindowState& window, std::string_view key, ElementKind kind) {
    auto found = window.byKey.find(key);
    if (found == window.byKey.end()) fail("no element has the key " + inQuotes(key));
    PlacedElement& element = window.elements[found->second];
    if (element.kind != kind)
        fail("element " + inQuotes(key) + " is a " + std::string(kindName(element.kind)) + ", not a " +
             std::string(kindName(kind)));
    return element;
}

// Selectors keep their entry from the trace on their variable; tab groups
// keep theirs from the last tab change. Strings are reused between reads.
void refreshValues(WindowState& window) {
    auto& entries = window.values.entries_;
    entries.resize(window.valued.size());
    for (std::size_t i = 0; i < window.valued.size(); ++i) {
        const PlacedElement& element = window.elements[window.valued[i]];
        if (entries[i].first != element.key) entries[i].first = element.key;
        const std::string& value = element.kind == ElementKind::TabGroup ? element.visibleTab : element.value;
        if (entries[i].second != value) entries[i].second = value;
    }
}

// Whoever sets a selector's variable (the user's pick, or code), the element
// learns the new entry here.
char* onSelectorWritten(ClientData data, Tcl_Interp* interp, const char* name1, const char* name2,
                        int /*flags*/) noexcept {
    auto& element = *static_cast<PlacedElement*>(data);
    Tcl_Obj* value = Tcl_GetVar2Ex(interp, name1, name2, TCL_GLOBAL_ONLY);
    try {
        element.value.assign(value != nullptr ? tcl::textOf(value) : std::string_view{});
    } catch (...) {
        element.value.clear();  // out of memory: an empty value, never an exception into Tcl
    }
    return nullptr;
}

constexpr int kSelectorTraceFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES;

// Waits for the first queued event, the deadline, or the window's end.
//
// Tk's window-event source flushes its connection to the window system and
// asks it for events (a few system calls) every time the event loop turns, even when nothing
// happened. So the loop lets that source run only when there is something for
// it: a change made through us, input already queued in the process, or anything
// the loop ran that was not the deadline (a file handler, a timer of Tk's,
// which may queue window events). An idle pass then costs a single poll().
//
// Settling stops at `settleEnd`, so work that re-arms itself at once (a timer
// or idle handler that schedules itself again) cannot hold the read; what it
// leaves is settled by the next read.
void waitForEvent(Interp& interp, WindowState& window, LoopDeadline::Clock::time_point deadlineAt,
                  LoopDeadline::Clock::time_point settleEnd) {
    const LoopDeadline deadline(deadlineAt);
    while (window.events.empty() && !deadline.reached() && !window.destroyed && Tk_GetNumMainWindows() > 0) {
        if (interp.needsSettle || platform::hasQueuedInput(window.tkWindow)) {
            interp.needsSettle = false;
            while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) != 0) {
                // Stopping early may leave more queued: the next read settles
                // again before it sleeps.
                if (!window.events.empty() || window.destroyed || LoopDeadline::Clock::now() >= settleEnd) {
                    interp.needsSettle = true;
                    break;
                }
            }
            if (LoopDeadline::Clock::now() >= settleEnd) break;
            continue;
        }
        const unsigned long wakes = platform::notifierWakeCount();
        Tcl_DoOneEvent(TCL_FILE_EVENTS | TCL_TIMER_EVENTS | TCL_IDLE_EVENTS);
        if (!deadline.reached() || platform::notifierWakeCount() != wakes) interp.needsSettle = true;
    }
}

// However short the read, what is already waiting gets this long to settle.
constexpr std::chrono::milliseconds kShortestSettle{10};

}  // namespace

Window::Window(Interp& interp, std::unique_ptr<WindowState> state)
    : interp_(interp), state_(std::move(state)) {}

void Window::watchSelectors() {
    for (PlacedElement& element : state_->elements) {
        if (element.kind != ElementKind::Selector) continue;
        Tcl_Obj* value = Tcl_GetVar2Ex(interp_.tcl, kSelectorVariable, element.path.c_str(), TCL_GLOBAL_ONLY);
        if (value != nullptr) element.value.assign(tcl::textOf(value));
        Tcl_TraceVar2(interp_.tcl, kSelectorVariable, element.path.c_str(), kSelectorTraceFlags, onSelectorWritten,
                      &element);
    }
}

ReadResult Window::read(std::chrono::milliseconds timeout) {
    WindowState& window = *state_;
    if (window.toolkitGone || window.closedByUs) requireOpen(window);
    if (Tk_GetNumMainWindows() == 0) window.destroyed = true;
    // Far enough for any wait, near enough for the clock's arithmetic.
    const auto wait = std::clamp(timeout, std::chrono::milliseconds::zero(), std::chrono::milliseconds(INT_MAX));
    const auto start = LoopDeadline::Clock::now();
    const auto settleEnd = start + std::max<std::chrono::milliseconds>(wait, kShortestSettle);
    if (!window.destroyed) {
        // Draw what the last pass changed before waiting; what was drawn
        // still has to be sent to the window system.
        while (Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT) != 0) {
            interp_.needsSettle = true;
            if (LoopDeadline::Clock::now() >= settleEnd) break;  // an idle handler that re-arms itself
        }
        // The window is painted by now: what screen readers need starts here.
        // A read before it is shown (the first pass that fills it) is too soon.
        if (window.shown) serveAccessibility(interp_, window);
    }
    if (!window.closeSeen && window.events.empty() && !window.destroyed)
        waitForEvent(interp_, window, start + wait, settleEnd);

    ReadResult result;
    if (!window.closeSeen && !window.events.empty()) {
        QueuedEvent event = std::move(window.events.front());
        window.events.pop_front();
        if (event.close) {
            window.closeSeen = true;
        } else {
            result.outcome = ReadResult::Outcome::Event;
            result.event = std::move(event.name);
        }
    }
    if (result.outcome != ReadResult::Outcome::Event) {
        if (window.closeSeen || window.destroyed) {
            result.outcome = ReadResult::Outcome::Closed;
        } else {
            result.outcome = ReadResult::Outcome::Timeout;
            result.event = kTimeoutEvent;
        }
    }
    if (!window.destroyed) refreshValues(window);
    result.values = window.values;
    return result;
}

bool Window::has(std::string_view key) const { return state_->byKey.contains(key); }

std::string Window::pathOf(std::string_view key) const {
    auto found = state_->byKey.find(key);
    if (found == state_->byKey.end()) fail("no element has the key " + inQuotes(key));
    return state_->elements[found->second].path;
}

void Window::setText(std::string_view labelKey, std::string_view text) {
    requireOpen(*state_);
    PlacedElement& label = elementOf(*state_, labelKey, ElementKind::Label);
    if (label.text == text) return;
    interp_.needsSettle = true;
    tcl::run(interp_.tcl, {label.pathObject.get(), "configure", "-text", text});
    label.text.assign(text);
    if (state_->access != nullptr) state_->access->textSet(state_->byKey.find(labelKey)->second, text);
}

namespace {

std::size_t indexOfKey(const WindowState& window, std::string_view key) {
    auto found = window.byKey.find(key);
    if (found == window.byKey.end()) fail("no element has the key " + inQuotes(key));
    return found->second;
}

}  // namespace

void Window::setAccessibleName(std::string_view key, std::string_view name) {
    requireOpen(*state_);
    const std::size_t index = indexOfKey(*state_, key);
    PlacedElement& element = state_->elements[index];
    if (element.accessibleName == name) return;
    element.accessibleName.assign(name);
    if (state_->access != nullptr) state_->access->nameSet(index, name);
}

void Window::setAccessibleDescription(std::string_view key, std::string_view description) {
    requireOpen(*state_);
    const std::size_t index = indexOfKey(*state_, key);
    PlacedElement& element = state_->elements[index];
    if (element.accessibleDescription == description) return;
    element.accessibleDescription.assign(description);
    if (state_->access != nullptr) state_->access->descriptionSet(index, description);
}

const std::string& Window::text(std::string_view labelKey) const {
    return elementOf(*state_, labelKey, ElementKind::Label).text;
}

void Window::copyToClipboard(std::string_view text) {
    requireOpen(*state_);
    interp_.needsSettle = true;
    tcl::run(interp_.tcl, {"clipboard", "clear", "-displayof", state_->path});
    tcl::run(interp_.tcl, {"clipboard", "append", "-displayof", state_->path, "--", text});
}

CanvasItem Window::drawRectangle(std::string_view canvasKey, Point a, Point b,
                                 std::string_view outline, std::string_view fill) {
    requireOpen(*state_);
    PlacedElement& canvas = elementOf(*state_, canvasKey, ElementKind::Canvas);
    const TkRectangle r = toTkRectangle(canvas.box, a, b);
    interp_.needsSettle = true;
    Tcl_Obj* result = tcl::run(interp_.tcl, {canvas.pathObject.get(), "create", "rectangle", r.left, r.top,
                                             r.right, r.bottom, "-outline", outline, "-fill", fill});
    long item = 0;
    if (Tcl_GetLongFromObj(nullptr, result, &item) != TCL_OK)
        fail("canvas " + inQuotes(canvasKey) + " returned no item handle");
    canvas.rectangles.push_back(CanvasRectangle{item, a, b, std::string(fill)});
    return item;
}

void Window::setFill(std::string_view canvasKey, CanvasItem item, std::string_view colour) {
    requireOpen(*state_);
    PlacedElement& canvas = elementOf(*state_, canvasKey, ElementKind::Canvas);
    auto known = std::find_if(canvas.rectangles.begin(), canvas.rectangles.end(),
                              [item](const CanvasRectangle& r) { return r.item == item; });
    if (known == canvas.rectangles.end())
        fail("canvas " + inQuotes(canvasKey) + " has no item " + std::to_string(item) + " of ours");
    if (known->fill == colour) return;
    interp_.needsSettle = true;
    tcl::run(interp_.tcl, {canvas.pathObject.get(), "itemconfigure", item, "-fill", colour});
    known->fill.assign(colour);
}

void Window::show() {
    requireOpen(*state_);
    if (state_->shown) return;
    showBuiltWindow(interp_, *state_);
}

void Window::close() {
    WindowState& window = *state_;
    if (window.closedByUs) return;
    window.closedByUs = true;
    if (window.toolkitGone) return;
    if (window.access != nullptr) std::exchange(window.access, nullptr)->closing();
    interp_.windows.erase(window.serial);
    if (!window.destroyed) {
        Tk_DeleteEventHandler(window.tkWindow, StructureNotifyMask, onToplevelStructure, &window);
        window.destroyed = true;
        try {
            interp_.needsSettle = true;
            tcl::run(interp_.tcl, {"destroy", window.path});
        } catch (const Error& e) {
            reportCallbackError(interp_, "closing window " + window.path, e.what());
        }
    }
    for (PlacedElement& element : window.elements) {
        if (element.kind != ElementKind::Selector) continue;
        Tcl_UntraceVar2(interp_.tcl, kSelectorVariable, element.path.c_str(), kSelectorTraceFlags,
                        onSelectorWritten, &element);
        Tcl_UnsetVar2(interp_.tcl, kSelectorVariable, element.path.c_str(), TCL_GLOBAL_ONLY);
    }
}

}  // namespace gui
