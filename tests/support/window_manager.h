#pragma once
// A real window manager (Debian's openbox, with its default settings) on the
// test's private Xvfb, for tests that need the desktop's side of a window:
// reparenting, focus, the close control.

#include <string>
#include <sys/types.h>

namespace testsupport {

class WindowManager {
public:
    // Starts openbox on $DISPLAY and waits until it has announced itself on
    // the root window (_NET_SUPPORTING_WM_CHECK); check started() / failure().
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& failure() const { return failure_; }

private:
    pid_t pid_ = -1;
    std::string failure_;
};

// The process-wide window manager on the shared Xvfb, started on first use and
// stopped at exit. nullptr (with the reason in `why`) when it cannot run.
WindowManager* sharedWindowManager(std::string& why);

}  // namespace testsupport

// After REQUIRE_XVFB(): make sure the window manager runs, or skip the test
// (fail instead under CI, where GUI tests must run).
#define REQUIRE_WINDOW_MANAGER()                                                \
    do {                                                                        \
        std::string why_;                                                       \
        if (::testsupport::sharedWindowManager(why_) == nullptr) {              \
            if (::testsupport::runningUnderCi()) FAIL() << why_;                \
            GTEST_SKIP() << why_;                                               \
        }                                                                       \
    } while (0)
