#pragma once
// Where a ttk notebook's tab headings lie. ttk names the tab under a point
// but gives no tab's rectangle: each is found by asking along the strip,
// once per size of the notebook.

#include <tcl.h>

#include <string>
#include <vector>

#include "gui/a11y/model.h"

namespace gui::a11y {

class TabHeadings {
public:
    // The heading of tab `index` of `notebook`, relative to the notebook;
    // empty when it has none.
    Extents of(Tcl_Interp* interp, const std::string& notebook, int index);

private:
    struct Strip {
        std::string notebook;
        int width = 0;
        int height = 0;
        std::vector<Extents> headings;
    };
    static void measure(Tcl_Interp* interp, Strip& strip);
    std::vector<Strip> strips_;
};

}  // namespace gui::a11y
