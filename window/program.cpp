#include "window/program.h"

#include <iostream>
#include <memory>
#include <string>

#include "gui/toolkit.h"
#include "gui/window.h"
#include "window/band_strip.h"
#include "window/event_loop.h"
#include "window/window_layout.h"

namespace window {

int runProgram(const char* argv0) {
    std::string reason;
    std::unique_ptr<gui::Toolkit> toolkit = gui::Toolkit::load(argv0, reason);
    if (!toolkit) {
        std::cout << gui::kLayerName << " modülü yüklü degil." << std::endl;
        if (!reason.empty()) std::cerr << reason << '\n';
        return 1;
    }
    toolkit->useTheme(kThemeName);
    std::unique_ptr<gui::Window> window = toolkit->createWindow(mainWindowSpec());
    const Strips strips = drawStrips(*window);
    runLoop(*window, strips);
    window->close();
    return 0;
}

}  // namespace window
