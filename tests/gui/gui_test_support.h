#pragma once
// Shared set-up for the GUI layer's tests: one Toolkit per test process (Tk is
// initialised once per process), a fresh window per test, and bounded waits.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/toolkit.h"
#include "gui/window.h"
#include "tests/support/xvfb_server.h"

namespace guitest {

// Loaded on first use under the shared Xvfb; nullptr with `why` set on failure.
gui::Toolkit* sharedToolkit(std::string& why);

// Runs the event loop until `done` holds or `limit` passes; true when it held.
bool waitUntil(gui::Toolkit& toolkit, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5));

// Ends the whole test process with a message when a check that could hang
// (a read that never returns) has not finished within `limit`, so the fault
// fails fast instead of waiting for the test runner's time-out. One at a time.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

// Runs an external tool (argv[0] looked up on PATH) and returns its exit
// status, or -1 when it could not be started.
int runTool(const std::vector<std::string>& argv);

// A small window with every element kind: labels "-L1-" (caption "Başlık")
// and "-L2-"; tab group "-TG-" with tabs "-T1-" (canvas "cv" 300x100 and
// selector "-S1-") and "-T2-" (selector "-S2-"); buttons "Çıkış" (no key)
// and "-BTN-".
gui::WindowSpec sampleLayout();

inline const std::vector<std::string> kColours{"Siyah", "Kahve", "Kırmızı", "Turuncu"};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    gui::Toolkit& toolkit() { return *toolkit_; }
    gui::Window& open(const gui::WindowSpec& layout);
    gui::Window& window() { return *window_; }
    std::string call(std::initializer_list<std::string_view> words) { return toolkit_->call(words); }
    // A click of mouse button `button` at (x, y) inside the widget at `path`,
    // through the X server as the user's own; true when xdotool made it.
    bool clickInside(const std::string& path, int x, int y, int button = 1);

    gui::Toolkit* toolkit_ = nullptr;
    std::unique_ptr<gui::Window> window_;
};

}  // namespace guitest
