#pragma once
// A private X server for the GUI tests: starts Xvfb on a free display chosen by
// the server itself (-displayfd), points DISPLAY at it, and stops it again.
// It can stand in for a HiDPI screen: a DPI of its own, or a desktop's Xft.dpi
// setting in its resource database.

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct XvfbOptions {
    int dpi = 0;     // the DPI the screen reports (-dpi); 0: Xvfb's own, 100
    int xftDpi = 0;  // Xft.dpi merged into the resource database with xrdb; 0: none
    // WIDTHxHEIGHTxDEPTH; empty: large enough for a 720 x 480 window at the
    // scale the DPIs ask for.
    std::string screen{};
    std::string resources{};  // further lines merged as they are, as a desktop may write them
    // Monitors the screen is split into, as RandR lists them: each given as
    // `xrandr --setmonitor` takes it, "NAME WIDTH/MMxHEIGHT/MM+X+Y OUTPUT" (a
    // "*" before the name: the primary). The first should take the output
    // "screen", whose own monitor spans the screen. None: one monitor.
    std::vector<std::string> monitors{};
};

// Options from XVFB_TEST_DPI, "SCREEN" or "SCREEN/XFT" (144: a 144-DPI screen;
// 96/192: a 96-DPI screen on a desktop that sets Xft.dpi to 192; unset or
// empty: neither), so that one test program can be run against several screens.
XvfbOptions xvfbOptionsFromEnvironment();

class XvfbServer {
public:
    explicit XvfbServer(const XvfbOptions& options = {});  // starts it; check started() / failure()
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& failure() const { return failure_; }
    const std::string& display() const { return display_; }  // ":N"

private:
    bool mergeResources(const std::string& resources);
    bool setMonitor(const std::string& monitor);
    void stop();

    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};

// True when the CI variable says this is a CI run, where GUI tests may not skip.
bool runningUnderCi();

// The process-wide server, started on first use with the options from the
// environment and stopped at exit. Sets DISPLAY. Returns nullptr (with the reason in `why`) when Xvfb is missing.
XvfbServer* sharedXvfb(std::string& why);

}  // namespace testsupport

// In a test body or SetUp(): make sure the shared Xvfb runs, or skip the test
// when it cannot start (fail instead under CI, where GUI tests must run).
#define REQUIRE_XVFB()                                                          \
    do {                                                                        \
        std::string why_;                                                       \
        if (::testsupport::sharedXvfb(why_) == nullptr) {                       \
            if (::testsupport::runningUnderCi()) FAIL() << why_;                \
            GTEST_SKIP() << why_;                                               \
        }                                                                       \
    } while (0)
