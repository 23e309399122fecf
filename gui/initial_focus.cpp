/*
 * Gives the keyboard focus to the first selector in element order that does not sit in a hidden
 * tab, and leaves the focus alone when there is none.
 */
#include "gui/initial_focus.h"

#include <string>
#include <string_view>
#include <vector>

#include "gui/interp.h"
#include "gui/tcl/tcl_call.h"
#include "gui/tcl/tk_paths.h"
#include "gui/window_state.h"

namespace gui {

void focusFirstSelector(Interp& interp, const WindowState& window) {
    // Every tab but the first of its group starts hidden.
    std::vector<std::string_view> hidden;
    // The path of the latest tab group met; a tab counts towards it only when its path lies below
    // it.
    std::string_view group;
    bool firstTabSeen = false;
    for (const PlacedElement& element : window.elements) {
        if (element.kind == ElementKind::TabGroup) {
            group = element.path;
            firstTabSeen = false;
        } else if (element.kind == ElementKind::Tab && tcl::isBelow(element.path, group)) {
            if (firstTabSeen) hidden.push_back(element.path);
            firstTabSeen = true;
        }
    }
    // A second pass, because the list of hidden tabs has to be complete before a selector is
    // judged by it.
    for (const PlacedElement& element : window.elements) {
        if (element.kind != ElementKind::Selector) continue;
        bool visible = true;
        for (std::string_view tab : hidden)
            if (tcl::isBelow(element.path, tab)) visible = false;
        if (!visible) continue;
        tcl::run(interp.tcl, {"focus", element.pathObject.get()});
        return;
    }
}

}  // namespace gui
