#include "window/event_loop.h"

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

    const std::string* tabDeger = read.values.find(kTabGroupKey);
    if (tabDeger == nullptr) return PassResult::Continue;
    // A screen reader stays on the selector after a pick, and AT-SPI can pick
    // on a tab that is not shown: every tab's result reaches the user as its
    // selectors' description, from the first pass on.
    for (const TabKeys& keys : kTabKeys) describeTab(window, read.values, keys.scheme, strips);
    for (const TabKeys& keys : kTabKeys) {
        if (*tabDeger == keys.tabKey) {
            refreshTab(window, read.values, keys.scheme, strips);
            // After the refresh, so the clipboard gets exactly what is shown.
            if (read.outcome == Outcome::Event && read.event == kCopyEvent) copyResult(window, keys);
            break;
        }
    }
    return PassResult::Continue;
}

void runLoop(gui::Window& window, const Strips& strips) {
    while (handlePass(window, window.read(kReadTimeout), strips) == PassResult::Continue) {
    }
}

}  // namespace window
