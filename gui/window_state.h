#pragma once
// What a Window knows about its widgets: paths, keys, cached texts and fills,
// and the events its callbacks have queued.

#include <tk.h>

#include <cstddef>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/canvas_box.h"
#include "gui/element_kind.h"
#include "gui/tcl/tcl_call.h"
#include "gui/window.h"

namespace gui {


std::string_view kindName(ElementKind kind);

struct CanvasRectangle {
    CanvasItem item;
    Point a;
    Point b;
    std::string fill;
};

struct PlacedElement {
    ElementKind kind;
    std::string key;
    std::string path;
    tcl::Held pathObject;
    // What a callback of this element puts in the queue; empty: it sends none.
    std::string eventName;
    bool sendsEvents = false;
    // Label: the caption now shown.
    std::string text;
    // Selector: the entry now chosen, kept up to date by a write trace on its
    // variable, so a read costs no Tcl call.
    std::string value;
    // Canvas: its box (in screen pixels), its size in pixels of ours, and
    // each item with its corners in the box and the fill last given to it.
    CanvasBox box{};
    Size pixels{};
    std::vector<CanvasRectangle> rectangles;
    // Label: its wrap width in pixels of ours; 0: it never wraps.
    int wrapPixels = 0;
    // Label: its context menu's entries, and the menu's path once a right
    // click has made it (menus are made on first use: each costs memory).
    std::vector<MenuEntry> menu;
    std::string menuPath;
    // Label: shows what the selectors around it produce.
    bool result = false;
    // Tab group: the key of each tab by index, and the key of the visible one.
    std::vector<std::string> tabKeys;
    std::string visibleTab;
    // What assistive technologies are told beyond what it shows.
    std::string accessibleName;
    std::string accessibleDescription;
};

class AccessHooks;

struct QueuedEvent {
    bool close = false;
    std::string name;
};

struct WindowState {
    int serial = 0;
    std::string path;
    Size pixels{};  // of ours
    Tk_Window tkWindow = nullptr;
    std::vector<PlacedElement> elements;  // in layout order
    std::map<std::string, std::size_t, std::less<>> byKey;
    std::vector<std::size_t> valued;  // keyed selectors and tab groups, in layout order
    std::deque<QueuedEvent> events;
    Values values;

    // Until the window is shown: its icons, set once it is on screen.
    bool shown = false;
    std::vector<std::span<const unsigned char>> pendingIcons;

    bool closeSeen = false;     // a read has returned Closed for a close request
    bool destroyed = false;     // the toplevel no longer exists
    bool closedByUs = false;    // close() was called
    bool toolkitGone = false;   // the Toolkit was destroyed first
    AccessHooks* access = nullptr;  // set while assistive technologies listen
};

struct Interp;

// Maps a built window, waits until it is drawn, then sets its icons.
void showBuiltWindow(Interp& interp, WindowState& window);

// Marks the window destroyed when its toplevel goes, whoever destroys it.
void onToplevelStructure(ClientData data, XEvent* event) noexcept;

// Name under which a selector keeps its chosen entry as a Tcl variable.
inline constexpr const char* kSelectorVariable = "tkrowsValues";

}  // namespace gui
