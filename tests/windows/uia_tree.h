#pragma once
// The program's tree as a UI Automation client read it, whichever API it
// read it through (uia_client: the flat API; uia_automation_client:
// IUIAutomation), and the check of one tab against the table made from the
// core, the same for both.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "window/window_layout.h"

namespace client {

struct UiaNode {
    std::wstring name;
    LONG controlType = 0;
    std::wstring helpText;
    std::wstring fullDescription;
    // Only where the API gives them.
    std::optional<RECT> rect;
    std::optional<bool> offscreen;
    std::optional<std::wstring> value;
    std::vector<UiaNode> children;
};

// The first node below `from` (depth first) of that control type and name.
const UiaNode* findUia(const UiaNode& from, LONG controlType, const std::wstring& name);

// Prints the tree as the client saw it (control type and name, indented).
void dumpUia(const UiaNode& node, int depth = 0);

// The window's tree read while the tab `keys` was chosen: the window's name,
// no window or pane of Tk's among its children, the tab list with every tab,
// and on the chosen tab its combo boxes (named by their headings, described
// by the result line), headings, result lines and strip. Counts a failure
// for each difference; the chosen tab's node, or nullptr when it is missing.
const UiaNode* checkUiaTab(const UiaNode& root, const window::TabKeys& keys);

}  // namespace client
