// Loading without a usable display fails cleanly with Tk's own reason. Each
// case loads in a fresh child process, as a program would at start-up.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "gui/toolkit.h"

namespace {

struct LoadCase {
    const char* name;
    const char* display;  // nullptr: DISPLAY unset
    const char* reason;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

const LoadCase kLoadCases[] = {
    {"NoDisplayVariable", nullptr, "no display name and no $DISPLAY environment variable"},
    {"DisplayNotThere", ":77", "couldn't connect to display \":77\""},
};

class GuiLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(GuiLoad, FailsWithTheToolkitsReason) {
    const LoadCase& c = GetParam();
    if (c.display != nullptr && access("/tmp/.X11-unix/X77", F_OK) == 0)
        GTEST_SKIP() << "an X server listens on :77 here";
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        if (c.display == nullptr) unsetenv("DISPLAY");
        else setenv("DISPLAY", c.display, 1);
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
    EXPECT_EQ(report, std::string("failed\n") + c.reason);
}

INSTANTIATE_TEST_SUITE_P(Displays, GuiLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
