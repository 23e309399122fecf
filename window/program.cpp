#include "window/program.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "gui/toolkit.h"
#include "gui/window.h"
#include "window/band_strip.h"
#include "window/event_loop.h"
#include "window/process_start.h"
#include "window/window_layout.h"

namespace window {
int runProgram(const char* argv0) {
    std::string reason;
    std::unique_ptr<gui::Toolkit> toolkit = gui::Toolkit::load(argv0, reason, kWindowPixels);
    if (!toolkit) {
        // stdio rather than iostreams: the streams' start-up costs the whole
        // program half a MiB of memory for these two lines.
        const std::string notice = std::string(gui::kLayerName) + " modülü yüklü degil.";
        writeText(stdout, notice + "\n");
        if (!reason.empty()) writeText(stderr, reason + "\n");
        showStartupFailure(kWindowTitle, kToolkitMissingText, reason.empty() ? notice : notice + "\n" + reason);
        return 1;
    }
    toolkit->useTheme(kThemeName);
    std::unique_ptr<gui::Window> window = toolkit->buildWindow(mainWindowSpec());
    const Strips strips = drawStrips(*window);
    // The first pass, with a read that returns at once, fills the visible tab
    // before the window shows: its first frame has the results, not the
    // placeholders.
    if (handlePass(*window, window->read(std::chrono::milliseconds(0)), strips) == PassResult::Continue) {
        window->show();
        runLoop(*window, strips);
    }
    window->close();
    return 0;
}

}  // namespace window
