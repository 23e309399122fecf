#include "window/event_loop.h"

#include <array>
#include <cstddef>

#include "gui/web_address.h"
#include "window/app_settings.h"
#include "window/refresh_tab.h"
#include "window/window_layout.h"

namespace window {

void openWebSite() {
    // The address the link shows: never send the user somewhere else.
    (void)gui::openUrl(app::kWebAddress);
}

void copyResult(gui::Window& window, const TabKeys& keys) {
    window.copyToClipboard(window.text(keys.firstLineKey) + "\n" + window.text(keys.secondLineKey));
}

PassResult handlePass(gui::Window& window, const gui::ReadResult& read, const Strips& strips) {
    using Outcome = gui::ReadResult::Outcome;
    if (read.outcome == Outcome::Closed || (read.outcome == Outcome::Event && read.event == kExitEvent)) {
        return PassResult::Leave;
    }
    if (read.outcome == Outcome::Event && read.event == kLinkKey) openWebSite();

    const std::string* visibleTab = read.values.find(kTabGroupKey);
    if (visibleTab == nullptr) return PassResult::Continue;
    // Each tab evaluated once, its result shared by its descriptions and, for
    // the visible tab, its labels and strip.
    std::array<TabResult, kTabKeys.size()> results;
    for (std::size_t i = 0; i < kTabKeys.size(); ++i) results[i] = evaluateTab(read.values, kTabKeys[i].scheme);
    // A screen reader stays on the selector after a pick, and AT-SPI can pick
    // on a tab that is not shown: every tab's result reaches the user as its
    // selectors' description, from the first pass on.
    for (std::size_t i = 0; i < kTabKeys.size(); ++i) describeTab(window, kTabKeys[i].scheme, results[i], strips);
    for (std::size_t i = 0; i < kTabKeys.size(); ++i) {
        const TabKeys& keys = kTabKeys[i];
        if (*visibleTab != keys.tabKey) continue;
        refreshTab(window, keys.scheme, results[i], strips);
        // After the refresh, so the clipboard gets exactly what is shown.
        if (read.outcome == Outcome::Event && read.event == kCopyEvent) copyResult(window, keys);
        break;
    }
    return PassResult::Continue;
}

void runLoop(gui::Window& window, const Strips& strips) {
    while (handlePass(window, window.read(kReadTimeout), strips) == PassResult::Continue) {
    }
}

}  // namespace window
