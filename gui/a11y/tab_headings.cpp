/*
 * Finds the rectangle of each tab heading by asking the notebook, point by point, which tab lies
 * there. Each point is a Tcl call, so results are kept per notebook and measured again only when
 * its size changes. Rectangles are in the notebook's own coordinates.
 */
#include "gui/a11y/tab_headings.h"

#include <tk.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "gui/tcl/tcl_call.h"
#include "gui/tcl/tk_paths.h"

namespace gui::a11y {

Extents TabHeadings::of(Tcl_Interp* interp, const std::string& notebook, int index) {
    Tk_Window tkwin = tcl::windowAt(interp, notebook);
    // An empty rectangle answers for a missing window, a negative index, or a tab that was not
    // found.
    if (tkwin == nullptr || index < 0) return {};
    const int width = Tk_Width(tkwin);
    const int height = Tk_Height(tkwin);
    auto cached = std::find_if(strips_.begin(), strips_.end(), [&](const Strip& s) { return s.notebook == notebook; });
    // No window has a size of -1, so a new entry is always measured below.
    if (cached == strips_.end()) cached = strips_.insert(strips_.end(), Strip{notebook, -1, -1, {}});
    if (cached->width != width || cached->height != height) {
        // Stored first, because measure() takes the size from the strip.
        cached->width = width;
        cached->height = height;
        measure(interp, *cached);
    }
    return static_cast<std::size_t>(index) < cached->headings.size() ? cached->headings[static_cast<std::size_t>(index)]
                                                                     : Extents{};
}

void TabHeadings::measure(Tcl_Interp* interp, Strip& strip) {
    strip.headings.clear();
    const int width = strip.width;
    const int height = strip.height;
    const auto tabAt = [&](int x, int y) {
        // The answer is empty where no tab lies; that becomes -1, since 0 is the first tab.
        const std::string_view tab = tcl::textOf(tcl::run(interp, {strip.notebook, "identify", "tab", x, y}));
        return tab.empty() ? -1 : std::atoi(std::string(tab).c_str());
    };
    constexpr int kStripDepth = 120;  // the headings lie within this of the top
    const int depth = std::min(height, kStripDepth);
    // A point on the first tab, then its height there.
    int x0 = -1;
    int y0 = -1;
    for (int y = 0; y < depth && x0 < 0; ++y)
        for (int x = 0; x < std::min(width, 60) && x0 < 0; ++x)
            if (tabAt(x, y) >= 0) {
                x0 = x;
                y0 = y;
            }
    // No tab near the left edge: the headings stay empty until the size changes.
    if (x0 < 0) return;
    int bottom = y0;
    while (bottom + 1 < depth && tabAt(x0, bottom + 1) >= 0) ++bottom;
    // Halfway down the tab found: rows 2 to 21 give 11.
    const int across = (y0 + bottom) / 2;
    // Along the strip: each tab's left and right edge.
    for (int x = 0; x < width; ++x) {
        const int tab = tabAt(x, across);
        if (tab < 0) continue;
        if (static_cast<std::size_t>(tab) >= strip.headings.size()) strip.headings.resize(static_cast<std::size_t>(tab) + 1);
        Extents& e = strip.headings[static_cast<std::size_t>(tab)];
        // Width 0 means not met yet. A tab hit from x = 10 to 49 gets x 10 and width 40.
        if (e.width == 0) e.x = x;
        e.width = x - e.x + 1;
    }
    // Down each tab at its middle: its top and bottom (the chosen one stands taller).
    for (std::size_t tab = 0; tab < strip.headings.size(); ++tab) {
        Extents& e = strip.headings[tab];
        if (e.width == 0) continue;
        const int middle = e.x + e.width / 2;
        int top = -1;
        // Scans the full depth, as this tab may start above or end below the first one; hits on
        // rows 2 to 21 give y 2, height 20.
        for (int y = 0; y < depth; ++y) {
            if (tabAt(middle, y) != static_cast<int>(tab)) continue;
            if (top < 0) top = y;
            e.y = top;
            e.height = y - top + 1;
        }
    }
}

}  // namespace gui::a11y
