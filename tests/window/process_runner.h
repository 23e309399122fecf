#pragma once
// Starting helper programs (xdotool, import, the built program) from tests,
// with their output captured and a deadline on how long they may take.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "tests/support/child_environment.h"

namespace windowtest {

using EnvChange = testsupport::EnvChange;

// For tools that print or match text (xwininfo, xdotool, xclip): a UTF-8
// locale every Debian system has, whatever locale the test itself runs in.
inline const EnvChange kUtf8Locale{"LC_ALL", "C.UTF-8"};

struct ProcessResult {
    bool finished = false;  // false: killed at the deadline
    int exitStatus = -1;    // exit code, or 128 + signal
    std::string out;
    std::string err;
};

// Runs argv[0] (found on PATH) to its end, or kills it at the deadline.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<EnvChange>& env = {},
                         std::chrono::milliseconds deadline = std::chrono::seconds(20));

// A program left running while the test acts on it, in a process group of its
// own; the group (the program and whatever it started) is killed when this
// goes out of scope.
class RunningProcess {
public:
    // With `errorFile`, its standard error goes there instead of the test's.
    RunningProcess(const std::vector<std::string>& argv, const std::vector<EnvChange>& env = {},
                   const std::string& errorFile = {});
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits up to `deadline` for the end; the exit status, or empty if still running.
    std::optional<int> waitFor(std::chrono::milliseconds deadline);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace windowtest
