/*
 * Walks the rows of a layout and turns each element into a Tk widget plus a record in the window's
 * state. For each element a path is reserved, the overload of make for its type creates and
 * records the widget, and only then is it packed. Tab groups recurse: each page is a container
 * filled by the same row code. Callbacks are bound by window serial and element index, so an
 * element is recorded before anything that refers to it is bound. Selectors and tab groups with a
 * key are also listed for the values a read returns.
 */
#include "gui/window_builder.h"

#include <algorithm>
#include <string>
#include <variant>

#include "gui/event_command.h"
#include "gui/named_fonts.h"
#include "gui/selector_keys.h"
#include "gui/scale.h"
#include "gui/tcl/layer_error.h"
#include "gui/tcl/tcl_call.h"
#include "gui/toolkit.h"

namespace gui {
namespace {

using tcl::Command;
using tcl::Word;

// Places the whole text inside a label wider than its caption; justifyOf lines up the lines of a
// wrapped caption against each other. A label needs both to look aligned in either case.
const char* anchorOf(Justify justify) {
    switch (justify) {
        case Justify::Left: return "w";
        case Justify::Center: return "center";
        case Justify::Right: return "e";
    }
    return "w";
}

const char* justifyOf(Justify justify) {
    switch (justify) {
        case Justify::Left: return "left";
        case Justify::Center: return "center";
        case Justify::Right: return "right";
    }
    return "left";
}

// Zero passes; only negative figures are refused. `what` names the element in the error text.
void checkSize(const Size& size, std::string_view what) {
    if (size.width < 0 || size.height < 0)
        fail("negative size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
             " for " + std::string(what));
}

class Builder {
public:
    Builder(Interp& interp, WindowState& window) : interp_(interp), window_(window) {}

    // Called for the window's own rows and again, with a page's path, for the rows inside each
    // tab.
    void rows(std::string_view parentPath, const Rows& rows) {
        for (const Row& row : rows) {
            const std::string frame = interp_.newPath(parentPath);
            tcl::run(interp_.tcl, {"ttk::frame", frame});
            tcl::run(interp_.tcl, {"pack", frame, "-side", "top", "-fill", "x", "-anchor", "w"});
            for (const Element& element : row) {
                const std::string path = interp_.newPath(frame);
                std::visit([&](const auto& e) { make(path, e); }, element);
                // Packing needs an existing widget, so every make must have created one at `path`
                // by the time it returns.
                tcl::run(interp_.tcl, {"pack", path, "-side", "left"});
            }
        }
    }

private:
    // A pixel figure of ours in screen pixels.
    int px(int pixels) const { return scaledPixels(pixels, interp_.scale); }

    // Returns the element's position in the window's list, which still names it after later
    // elements are appended. An empty key is allowed any number of times, but such an element
    // can't be looked up by key. Labels, tabs and all other kinds share one set of keys.
    std::size_t record(ElementKind kind, const std::string& key, const std::string& path) {
        if (!key.empty() && window_.byKey.contains(key)) fail("duplicate key " + inQuotes(key));
        PlacedElement element;
        element.kind = kind;
        element.key = key;
        element.path = path;
        // Kept as a Tcl object so later changes to the widget, such as setText or setFill, can
        // pass the path without building a new string each time.
        element.pathObject = tcl::Held(tcl::newString(path));
        window_.elements.push_back(std::move(element));
        const std::size_t index = window_.elements.size() - 1;
        if (!key.empty()) window_.byKey.emplace(key, index);
        return index;
    }

    void make(const std::string& path, const Label& label) {
        if (label.size) checkSize(*label.size, "label " + inQuotes(label.caption));
        Command command{"ttk::label", path, "-text", label.caption, "-anchor",
                        anchorOf(label.justify), "-justify", justifyOf(label.justify)};
        // ttk labels size by characters only; the height follows the text.
        if (label.size) command.add({"-width", label.size->width});
        if (label.font) command.add({"-font", namedFont(interp_, *label.font)});
        if (label.wrapPixels) command.add({"-wraplength", px(*label.wrapPixels)});
        command.run(interp_.tcl);
        const std::size_t index = record(ElementKind::Label, label.key, path);
        window_.elements[index].text = label.caption;
        // Stored unscaled, while the widget was given the scaled figure.
        if (label.wrapPixels) window_.elements[index].wrapPixels = *label.wrapPixels;
        window_.elements[index].result = label.result;
        if (!label.menu.empty()) attachMenu(path, index, label.menu);
    }

    // A right click posts the menu at the pointer (see popupCallback).
    void attachMenu(const std::string& path, std::size_t index, const std::vector<MenuEntry>& entries) {
        // All entries are checked before the menu is stored or bound, so a bad one leaves the
        // element without a menu.
        for (const MenuEntry& entry : entries) {
            if (entry.caption.empty() || entry.event.empty())
                fail("a menu entry needs a caption and an event (got " + inQuotes(entry.caption) + " → " +
                     inQuotes(entry.event) + ")");
        }
        window_.elements[index].menu = entries;
        tcl::run(interp_.tcl, {"bind", path, "<Button-3>", popupCallback(window_.serial, index)});
    }

    void make(const std::string& path, const Selector& selector) {
        checkSize(selector.size, "selector " + inQuotes(selector.key));
        const bool known = std::find(selector.entries.begin(), selector.entries.end(),
                                     selector.initial) != selector.entries.end();
        // An empty initial entry is accepted only when there are no entries at all or when one of
        // them is itself empty: {} with "" passes, {"a", "b"} with "" fails.
        if (!known && !(selector.entries.empty() && selector.initial.empty()))
            fail("selector " + inQuotes(selector.key) + ": initial entry " + inQuotes(selector.initial) +
                 " is not one of its entries");
        const std::size_t index = record(ElementKind::Selector, selector.key, path);
        // The chosen entry lives in a Tcl variable the widget keeps current, so
        // a read takes it without asking the widget.
        Tcl_SetVar2Ex(interp_.tcl, kSelectorVariable, path.c_str(), tcl::newString(selector.initial),
                      TCL_GLOBAL_ONLY);
        // A list object keeps an entry with blanks, such as "two words", as a single choice.
        Tcl_Obj* entries = Tcl_NewListObj(0, nullptr);
        for (const std::string& entry : selector.entries)
            Tcl_ListObjAppendElement(nullptr, entries, tcl::newString(entry));
        // Its text stays out of the X selection: focusing it selects the text.
        tcl::run(interp_.tcl, {"ttk::combobox", path, "-state", "readonly", "-values", entries,
                               "-width", selector.size.width, "-textvariable",
                               std::string(kSelectorVariable) + "(" + path + ")", "-exportselection", 0});
        // Space opens the list, as it does in other toolkits' drop-downs.
        {
            Tcl_Obj* post = Tcl_NewListObj(0, nullptr);
            Tcl_ListObjAppendElement(nullptr, post, tcl::newString("ttk::combobox::Post"));
            Tcl_ListObjAppendElement(nullptr, post, tcl::newString(path));
            tcl::run(interp_.tcl, {"bind", path, "<Key-space>", post});
        }
        bindSelectorKeys(interp_, window_, index);
        PlacedElement& placed = window_.elements[index];
        // Without a key there is no name to report, so a selector that asks for events then gets
        // no binding.
        if (selector.events && !selector.key.empty()) {
            placed.sendsEvents = true;
            placed.eventName = selector.key;
            tcl::run(interp_.tcl, {"bind", path, "<<ComboboxSelected>>",
                                   elementCallback(window_.serial, index)});
        }
        // The order of these indexes is the order of the values a read returns.
        if (!selector.key.empty()) window_.valued.push_back(index);
    }

    // Recorded before the widget exists, because the -command callback needs the index.
    void make(const std::string& path, const Button& button) {
        if (button.size) checkSize(*button.size, "button " + inQuotes(button.caption));
        const std::size_t index = record(ElementKind::Button, button.key, path);
        Command command{"ttk::button", path, "-text", button.caption, "-command",
                        elementCallback(window_.serial, index)};
        if (button.size) command.add({"-width", button.size->width});
        if (button.font) command.add({"-style", buttonStyle(*button.font)});
        command.run(interp_.tcl);
        // Return and the keypad's Enter press it as space does, as buttons
        // of other toolkits take them.
        for (const char* key : {"<Key-Return>", "<Key-KP_Enter>"}) {
            Tcl_Obj* press = Tcl_NewListObj(0, nullptr);
            Tcl_ListObjAppendElement(nullptr, press, tcl::newString("ttk::button::activate"));
            Tcl_ListObjAppendElement(nullptr, press, tcl::newString(path));
            tcl::run(interp_.tcl, {"bind", path, key, press});
        }
        PlacedElement& placed = window_.elements[index];
        placed.sendsEvents = true;
        // A button with no key reports its caption: one captioned "OK" makes a read return the
        // event "OK".
        placed.eventName = button.key.empty() ? button.caption : button.key;
    }

    void make(const std::string& path, const Canvas& canvas) {
        if (canvas.pixels.width <= 0 || canvas.pixels.height <= 0)
            fail("canvas " + inQuotes(canvas.key) + " needs a positive pixel size");
        // Equal corners on an axis would leave no span to map onto pixels. Only equality is
        // refused, so either axis may run in either direction.
        if (canvas.topRight.x == canvas.bottomLeft.x || canvas.topRight.y == canvas.bottomLeft.y)
            fail("canvas " + inQuotes(canvas.key) + " has an empty coordinate box");
        // No highlight ring or border: the window is exactly its pixel size and
        // canvas coordinates are window pixels.
        const Size pixels{px(canvas.pixels.width), px(canvas.pixels.height)};
        Command command{"canvas", path, "-width", pixels.width, "-height", pixels.height,
                        "-highlightthickness", 0, "-borderwidth", 0};
        if (!canvas.background.empty()) command.add({"-background", canvas.background});
        command.run(interp_.tcl);
        const std::size_t index = record(ElementKind::Canvas, canvas.key, path);
        PlacedElement& placed = window_.elements[index];
        // The box takes the scaled size because drawRectangle converts its corners to screen
        // pixels through it; the line after keeps the size as the layout gave it. If 400 scales to
        // 600, the box holds 600 and `pixels` 400.
        placed.box = {pixels, canvas.bottomLeft, canvas.topRight};
        placed.pixels = canvas.pixels;
        if (canvas.events && !canvas.key.empty()) {
            placed.sendsEvents = true;
            placed.eventName = canvas.key;
            tcl::run(interp_.tcl,
                     {"bind", path, "<ButtonPress-1>", elementCallback(window_.serial, index)});
        }
    }

    void make(const std::string& path, const TabGroup& group) {
        tcl::run(interp_.tcl, {"ttk::notebook", path});
        // Ctrl+Tab and Ctrl+Shift+Tab switch tabs from anywhere in the window.
        tcl::run(interp_.tcl, {"ttk::notebook::enableTraversal", path});
        const std::size_t index = record(ElementKind::TabGroup, group.key, path);
        {
            // The reference is confined to this block, since building the pages below appends more
            // elements to the same list.
            PlacedElement& placed = window_.elements[index];
            placed.sendsEvents = group.events && !group.key.empty();
            placed.eventName = group.key;
            // Every tab's key is kept, even an empty one, so positions here match the notebook's
            // tab positions.
            for (const Tab& tab : group.tabs) placed.tabKeys.push_back(tab.key);
            if (!group.tabs.empty()) placed.visibleTab = group.tabs.front().key;
        }
        // Bound before the first tab is added, so the value follows every change.
        tcl::run(interp_.tcl,
                 {"bind", path, "<<NotebookTabChanged>>", tabCallback(window_.serial, index)});
        // Listed before the pages are built, so a tab group's value comes ahead of those of
        // selectors inside it.
        if (!group.key.empty()) window_.valued.push_back(index);
        for (const Tab& tab : group.tabs) {
            const std::string page = interp_.newPath(path);
            tcl::run(interp_.tcl, {"ttk::frame", page});
            // A tab's key must differ from those of all other elements in the window, including
            // the ones on its own page.
            record(ElementKind::Tab, tab.key, page);
            rows(page, tab.rows);
            tcl::run(interp_.tcl, {path, "add", page, "-text", tab.title});
        }
    }

    // ttk buttons take their font from a style; one style per font.
    std::string buttonStyle(const Font& font) {
        // The line break keeps family and size apart: family "A1" at 2 points and family "A" at 12
        // would otherwise both give "A12".
        std::string id = font.family + "\n" + std::to_string(font.points);
        auto found = interp_.buttonStyles.find(id);
        if (found != interp_.buttonStyles.end()) return found->second;
        // The ".TButton" ending makes the new style inherit everything but the font from the
        // standard button style. The number comes from the count of styles so far: the first is
        // Tkrows1.TButton.
        std::string style = "Tkrows" + std::to_string(interp_.buttonStyles.size() + 1) + ".TButton";
        tcl::run(interp_.tcl, {"ttk::style", "configure", style, "-font", namedFont(interp_, font)});
        // Remembered only once the style is configured. The map belongs to the interpreter, so
        // buttons in other windows with the same font share the style.
        interp_.buttonStyles.emplace(std::move(id), style);
        return style;
    }

    Interp& interp_;
    WindowState& window_;
};

}  // namespace

// The builder lives for this call only; what lasts is in `window` and `interp`. An Error ends the
// build at once, with the widgets made so far still in place.
void buildRows(Interp& interp, WindowState& window, std::string_view parentPath, const Rows& rows) {
    Builder(interp, window).rows(parentPath, rows);
}

}  // namespace gui
