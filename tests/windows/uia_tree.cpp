/*
 * Searches, prints and checks a UI Automation tree that has already been read into UiaNode values;
 * nothing here talks to UI Automation itself. checkUiaTab goes from the window to its tab list and
 * on to one tab, using findUia for the lookups, and compares what it finds with results the core
 * computes for the default colours. Differences go to fail and the check carries on, except where
 * a missing tab list or tab item leaves nothing to look into. Returned pointers point into the
 * caller's tree and live no longer than it does.
 */
#include "tests/windows/uia_tree.h"

#include <cstdio>

#include "core/colour_tables.h"
#include "core/evaluation.h"
#include "gui/platform/win32/uia_declarations.h"
#include "tests/windows/screen_reader_client.h"

namespace client {

namespace uia = gui::platform::win32::uia;

// Tests a child before going below it, and a whole branch before the next sibling. from itself is
// not tested.
const UiaNode* findUia(const UiaNode& from, LONG controlType, const std::wstring& name) {
    for (const UiaNode& child : from.children) {
        if (child.controlType == controlType && child.name == name) return &child;
        if (const UiaNode* deeper = findUia(child, controlType, name)) return deeper;
    }
    return nullptr;
}

void dumpUia(const UiaNode& node, int depth) {
    std::printf("%*s%ld \"%s\"\n", depth * 2, "", static_cast<long>(node.controlType), utf8Of(node.name).c_str());
    for (const UiaNode& child : node.children) dumpUia(child, depth + 1);
}

const UiaNode* checkUiaTab(const UiaNode& root, const window::TabKeys& keys) {
    const std::string where(keys.title);
    if (root.name != wideOf(window::kWindowTitle)) fail("the window's node is named \"" + utf8Of(root.name) + "\"");
    // Only the model's elements under the window: none of Tk's own windows
    // as a pane or window of its own.
    constexpr LONG kPane = 50033;
    // Looks at direct children only. Type 0 is UiaNode's default, so a node whose control type was
    // never filled in is reported as well.
    for (const UiaNode& child : root.children)
        if (child.controlType == uia::kWindow || child.controlType == kPane || child.controlType == 0)
            fail(where + ": a window or pane under the window");
    const UiaNode* tabs = nullptr;
    for (const UiaNode& child : root.children)
        if (child.controlType == uia::kTab) tabs = &child;
    if (tabs == nullptr) {
        fail(where + ": no tab list under the window");
        dumpUia(root);
        return nullptr;
    }
    std::size_t items = 0;
    for (const UiaNode& tab : tabs->children) {
        if (tab.controlType != uia::kTabItem) fail("a tab list child of control type " + std::to_string(tab.controlType));
        ++items;
    }
    if (items != window::kTabKeys.size()) fail(where + ": " + std::to_string(items) + " tab items");
    const UiaNode* page = findUia(*tabs, uia::kTabItem, wideOf(keys.title));
    if (page == nullptr) {
        fail(where + ": no tab item");
        return nullptr;
    }
    // The expected texts assume the default colours, so the tab must still have them when its tree
    // is read.
    const core::SlotColours colours = defaultColours(keys.scheme);
    const core::ResultLines lines = core::evaluateBands(keys.scheme, colours).lines;
    std::size_t boxes = 0;
    for (const UiaNode& element : page->children) boxes += element.controlType == uia::kComboBox ? 1 : 0;
    if (boxes != core::slotsOf(keys.scheme).size()) fail(where + ": " + std::to_string(boxes) + " combo boxes");
    for (const core::BandSlot& slot : core::slotsOf(keys.scheme)) {
        const std::wstring name = headingOf(slot.number);
        const std::string what = where + " " + utf8Of(name);
        const UiaNode* box = findUia(*page, uia::kComboBox, name);
        if (box == nullptr) {
            fail(what + ": no combo box");
            // The checks below read through box, so a missing one skips to the next slot.
            continue;
        }
        if (box->fullDescription != wideOf(lines.deger1)) fail(what + ": full description \"" + utf8Of(box->fullDescription) + "\"");
        if (box->helpText != wideOf(lines.deger1)) fail(what + ": help text \"" + utf8Of(box->helpText) + "\"");
        if (findUia(*page, uia::kText, name) == nullptr) fail(what + ": no heading text");
    }
    for (const std::string& line : {lines.deger1, lines.deger2})
        if (findUia(*page, uia::kText, wideOf(line)) == nullptr) fail(where + ": no text \"" + line + "\"");
    std::size_t images = 0;
    for (const UiaNode& element : page->children) images += element.controlType == uia::kImage ? 1 : 0;
    if (images != 1) fail(where + ": " + std::to_string(images) + " images");
    // Searched from the root, because the button stands outside the tab list.
    if (findUia(root, uia::kButton, wideOf(window::kExitEvent)) == nullptr) fail("no button \"Çıkış\"");
    return page;
}

}  // namespace client
