#pragma once
// A private X server for the GUI tests: starts Xvfb on a free display chosen by
// the server itself (-displayfd), points DISPLAY at it, and stops it again.

#include <string>
#include <sys/types.h>

namespace testsupport {

class XvfbServer {
public:
    XvfbServer();  // starts it; check started() / failure()
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool started() const { return pid_ > 0; }
    const std::string& failure() const { return failure_; }
    const std::string& display() const { return display_; }  // ":N"

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};

// True when the CI variable says this is a CI run, where GUI tests may not skip.
bool runningUnderCi();

// The process-wide server, started on first use and stopped at exit. Sets
// DISPLAY. Returns nullptr (with the reason in `why`) when Xvfb is missing.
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
