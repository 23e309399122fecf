#include "gui/selector_keys.h"

#include <tk.h>

#include "gui/event_command.h"
#include "gui/tcl/tcl_call.h"

namespace gui {
namespace {

// The first character of UTF-8 text; 0 when there is none or it is broken.
char32_t firstCharacter(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || text.size() < length) return 0;
    char32_t c = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3f);
    }
    return c;
}

// Lower case for the Latin letters of the entries: ASCII, Latin-1 and
// Latin Extended-A, with Turkish's dotted and dotless i kept apart.
char32_t folded(char32_t c) {
    if (c == U'I') return U'ı';
    if (c == U'İ') return U'i';
    if ((c >= U'A' && c <= U'Z') || (c >= 0xc0 && c <= 0xde && c != 0xd7)) return c + 0x20;
    if (c >= 0x100 && c <= 0x17f && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17f) {
        const bool oddIsLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e);
        if (c == 0x178) return 0xff;
        if (oddIsLower ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
    }
    return c;
}

std::vector<std::string> entriesOf(Interp& interp, const std::string& selector) {
    std::vector<std::string> entries;
    Tcl_Obj* values = tcl::run(interp.tcl, {selector, "cget", "-values"});
    tcl::Size count = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(nullptr, values, &count, &items) != TCL_OK) return entries;
    for (tcl::Size i = 0; i < count; ++i) entries.emplace_back(tcl::textOf(items[i]));
    return entries;
}

int intOf(Tcl_Obj* object, int fallback) {
    int value = fallback;
    return Tcl_GetIntFromObj(nullptr, object, &value) == TCL_OK ? value : fallback;
}

Tcl_Obj* keyCallback(int serial, std::size_t index, std::string_view key) {
    return tcl::newList({kEventCommand, serial, "selectorkey", static_cast<int>(index), key, "%W", "%A"});
}

// An open list: the cursor moves to the entry, which a screen reader hears
// as it hears the arrow keys, and Return picks it.
void moveInList(Interp& interp, std::string_view listbox, std::size_t entry) {
    const int at = static_cast<int>(entry);
    tcl::run(interp.tcl, {listbox, "selection", "clear", 0, "end"});
    tcl::run(interp.tcl, {listbox, "selection", "set", at});
    tcl::run(interp.tcl, {listbox, "activate", at});
    tcl::run(interp.tcl, {listbox, "see", at});
    tcl::run(interp.tcl, {"event", "generate", listbox, "<<ListboxSelect>>"});
}

// A plain key types a letter to look for; with Control or Alt it is left to
// the window's shortcuts (Tk picks the more specific binding; its modifier
// names hold on every platform).
void bindLetters(Interp& interp, const WindowState& window, std::size_t index, const std::string& widget) {
    tcl::run(interp.tcl, {"bind", widget, "<KeyPress>", keyCallback(window.serial, index, "letter")});
    for (const char* modified : {"<Control-KeyPress>", "<Alt-KeyPress>"})
        tcl::run(interp.tcl, {"bind", widget, modified, keyCallback(window.serial, index, "other")});
}

}  // namespace

std::optional<std::size_t> nextStartingWith(const std::vector<std::string>& entries, std::optional<std::size_t> current,
                                            std::string_view typed) {
    const char32_t letter = folded(firstCharacter(typed));
    if (letter == 0 || entries.empty()) return std::nullopt;
    const std::size_t start = current && *current < entries.size() ? *current + 1 : 0;
    for (std::size_t step = 0; step < entries.size(); ++step) {
        const std::size_t i = (start + step) % entries.size();
        if (folded(firstCharacter(entries[i])) == letter) return i;
    }
    return std::nullopt;
}

void bindSelectorKeys(Interp& interp, const WindowState& window, std::size_t index) {
    const std::string& path = window.elements[index].path;
    tcl::Held post(tcl::newList({"ttk::combobox::Post", path}));
    for (const char* key : {"<Key-F4>", "<Alt-Key-Down>"}) tcl::run(interp.tcl, {"bind", path, key, post.get()});
    // Alt+F4 closes the window; Tk would match it to F4 and open the list instead.
    tcl::run(interp.tcl, {"bind", path, "<Alt-Key-F4>", "list"});
    tcl::run(interp.tcl, {"bind", path, "<Key-Home>", keyCallback(window.serial, index, "home")});
    tcl::run(interp.tcl, {"bind", path, "<Key-End>", keyCallback(window.serial, index, "end")});
    bindLetters(interp, window, index, path);
    // Focus shows as its text selected; ttk selects it on a pick but not
    // when Tab reaches a read-only selector, which then showed no mark.
    tcl::run(interp.tcl, {"bind", path, "<FocusIn>", tcl::newList({path, "selection", "range", 0, "end"})});
    // Its list is made when it first opens; the keys are bound there then.
    tcl::run(interp.tcl, {path, "configure", "-postcommand", postingCallback(window.serial, index)});
}

void bindListKeys(Interp& interp, const WindowState& window, std::size_t index, const std::string& listbox) {
    tcl::run(interp.tcl, {"bind", listbox, "<Key-Home>", keyCallback(window.serial, index, "home")});
    tcl::run(interp.tcl, {"bind", listbox, "<Key-End>", keyCallback(window.serial, index, "end")});
    bindLetters(interp, window, index, listbox);
}

void bindMenuKey(Interp& interp, const WindowState& window) {
    for (const char* key : {"<Shift-Key-F10>", "<Key-Menu>"})
        tcl::run(interp.tcl, {"bind", window.path, key, tcl::newList({kEventCommand, window.serial, "menukey"})});
}

bool onSelectorKey(Interp& interp, const PlacedElement& selector, std::string_view widget, std::string_view key,
                   std::string_view typed) {
    const bool inList = widget != selector.path;
    if (key == "other") return false;
    if (key == "letter") {
        const char32_t c = firstCharacter(typed);
        if (c <= U' ' || c == 0x7f) return false;  // Tab, Return, Escape, arrows...
    }
    const std::vector<std::string> entries = entriesOf(interp, selector.path);
    if (entries.empty()) return true;
    std::optional<std::size_t> target;
    if (key == "home") {
        target = 0;
    } else if (key == "end") {
        target = entries.size() - 1;
    } else {
        const int at = inList ? intOf(tcl::run(interp.tcl, {widget, "index", "active"}), -1)
                              : intOf(tcl::run(interp.tcl, {selector.path, "current"}), -1);
        target = nextStartingWith(entries, at < 0 ? std::nullopt : std::optional<std::size_t>(at), typed);
    }
    if (!target) return true;
    if (inList) {
        moveInList(interp, widget, *target);
    } else {
        tcl::run(interp.tcl, {"ttk::combobox::SelectEntry", selector.path, static_cast<int>(*target)});
    }
    return true;
}

}  // namespace gui
