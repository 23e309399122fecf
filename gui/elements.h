#pragma once
// The element kinds a window is built from. A window is rows of elements, top to
// bottom; each row is laid out left to right. Elements that the program needs to
// find again carry a key; an element with an empty key cannot be found.
// Every member has a default initializer, so designated initializers may name
// only the settings they need.

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "gui/geometry.h"

namespace gui {

enum class Justify { Left, Center, Right };

struct Font {
    std::string family{};
    int points = 10;
};

// One entry of a context menu: choosing it ends the read with `event`.
struct MenuEntry {
    std::string caption{};
    std::string event{};
};

// A label with no caption, size or font is an empty spacer.
struct Label {
    std::string caption{};
    std::optional<Size> size{};
    std::optional<Font> font{};
    Justify justify = Justify::Left;
    std::string key{};
    // Text longer than this many pixels wraps onto further lines instead of
    // being cut at the window's edge. Unset: never wraps.
    std::optional<int> wrapPixels{};
    // Opened by a right click on the label; none when empty.
    std::vector<MenuEntry> menu{};
    // It shows what the selectors of its tab (or window) produce: a screen
    // reader reading on from a selector is led to it.
    bool result = false;
};

// Read-only drop-down list: the user can only pick one of `entries`.
struct Selector {
    std::vector<std::string> entries{};
    std::string initial{};  // must be one of entries
    Size size{10, 1};
    bool events = true;  // a change of choice ends the read with `key`
    std::string key{};
};

// A button without a key sends its caption as its event.
struct Button {
    std::string caption{};
    std::optional<Size> size{};
    std::optional<Font> font{};
    std::string key{};
};

// A drawing area whose coordinate box has `bottomLeft` at the lower-left corner
// and `topRight` at the upper-right one: y grows upwards.
// Unless given, the box is the canvas's own pixels.
struct Canvas {
    Size pixels{200, 100};
    Point bottomLeft{0, 0};
    Point topRight{200, 100};
    std::string background{};
    bool events = true;  // a click ends the read with `key`
    std::string key{};
};

// A tab holds rows of elements and a tab group holds tabs, so the element list
// names TabGroup before it is defined. Tab is completed before TabGroup: a
// vector member with a default initializer needs its element type complete.
struct TabGroup;

using Element = std::variant<Label, Selector, Button, Canvas, TabGroup>;
using Row = std::vector<Element>;
using Rows = std::vector<Row>;

struct Tab {
    std::string title{};
    Rows rows{};
    std::string key{};
};

// Its value is the key of the visible tab; the first tab is visible at start.
struct TabGroup {
    std::vector<Tab> tabs{};
    bool events = true;  // a change of visible tab ends the read with `key`
    std::string key{};
};

// How the desktop tells the window apart: its class (`instance`, `className`)
// and the icons it shows, each a PNG file's bytes, which must outlive the
// window's creation. An empty instance leaves the toolkit's defaults.
// The instance must start with a lower-case ASCII letter and hold no '.';
// both names must be ASCII.
struct WindowIdentity {
    std::string instance{};
    std::string className{};
    std::vector<std::span<const unsigned char>> iconPngs{};
};

// A key sequence in the toolkit's notation (e.g. "<Control-q>") that ends the
// read with `event` whichever element has the focus, an open selector list
// or label menu included (it is closed first). A letter also answers with
// Caps Lock on, for the same key only: Shift does not make it, nor does
// another key that Caps Lock turns into the same capital.
struct Shortcut {
    std::string keys{};
    std::string event{};
};

struct WindowSpec {
    std::string title{};
    Size pixels{400, 300};
    Rows rows{};
    WindowIdentity identity{};
    std::vector<Shortcut> shortcuts{};
};

}  // namespace gui
