// Loading without a usable display fails cleanly with Tk's own reason. Each
// case loads in a fresh child process, as a program would at start-up.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "gui/toolkit.h"
#include "tests/support/xvfb_server.h"

namespace {

struct LoadCase {
    const char* name;
    bool unreachable;  // false: DISPLAY unset; true: a display no server answers on
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

const LoadCase kLoadCases[] = {
    {"NoDisplayVariable", false},
    {"DisplayNotThere", true},
};

// A display number no X server answers on: no socket file, no abstract socket
// of the same name (where Xlib tries first) and no lock file.
std::optional<std::string> unusedDisplay() {
    std::ifstream table("/proc/net/unix");
    const std::string sockets{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()};
    for (int number = 77; number < 100; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (access(socket.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0) continue;
        if (sockets.find("@" + socket + "\n") != std::string::npos) continue;
        return ":" + std::to_string(number);
    }
    return std::nullopt;
}

class GuiLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(GuiLoad, FailsWithTheToolkitsReason) {
    const LoadCase& c = GetParam();
    std::optional<std::string> display;
    std::string expected = "no display name and no $DISPLAY environment variable";
    if (c.unreachable) {
        display = unusedDisplay();
        if (!display) {
            const char* why = "X servers answer on every display from :77 to :99";
            if (testsupport::runningUnderCi()) FAIL() << why;
            GTEST_SKIP() << why;
        }
        expected = "couldn't connect to display \"" + *display + "\"";
    }
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        if (display) setenv("DISPLAY", display->c_str(), 1);
        else unsetenv("DISPLAY");
        std::string reason;
        const bool loaded = gui::Toolkit::load("gui_load_test", reason) != nullptr;
        const std::string report = (loaded ? "loaded\n" : "failed\n") + reason;
        const ssize_t written = write(pipeFds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 2);
    }
    close(pipeFds[1]);
    std::string report;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        report.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status)) << "loading crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(report, "failed\n" + expected);
}

INSTANTIATE_TEST_SUITE_P(Displays, GuiLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
