/*
 * Keeps one toolkit alive for the whole test process and gives each test its own window on it.
 * SetUp fetches the toolkit, open replaces the window, and TearDown closes it and then fails the
 * test if callbacks left errors behind. Waiting is done by serving Tcl events in short slices,
 * while a SIGALRM handler covers waits that never return to the loop.
 */
#include "tests/gui/gui_test_support.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace guitest {

gui::Toolkit* sharedToolkit(std::string& why) {
    static std::string failure;
    // The initialiser runs once, so a failed load is not retried: later callers get nullptr and
    // the same stored reason.
    static std::unique_ptr<gui::Toolkit> toolkit = [] {
        auto loaded = gui::Toolkit::load("gui_test", failure, {720, 480});
        if (loaded) loaded->useTheme("LightGrey6");
        return loaded;
    }();
    why = failure;
    return toolkit.get();
}

bool waitUntil(gui::Toolkit& toolkit, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The condition is tested before the deadline, so one that already holds succeeds even
        // with a zero limit.
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Serve events for a few milliseconds rather than spin.
        toolkit.call({"after", "5", "set", "::tkrowsTestTick", "1"});
        toolkit.call({"vwait", "::tkrowsTestTick"});
    }
    return true;
}

namespace {

// Runs as a signal handler, hence only write and _exit, which are async-signal-safe.
void onWatchdog(int) {
    static const char message[] = "\nwatchdog: the test did not finish in time (a wait that never ends)\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(3);
}

}  // namespace

Watchdog::Watchdog(std::chrono::seconds limit) {
    std::signal(SIGALRM, onWatchdog);
    alarm(static_cast<unsigned>(limit.count()));
}

Watchdog::~Watchdog() {
    // Cancel the alarm first: under SIG_DFL a late SIGALRM would kill the process.
    alarm(0);
    std::signal(SIGALRM, SIG_DFL);
}

int runTool(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait, so EINTR retries; a child killed by a signal yields -1
    // below.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Tests reach the "-L1-" label as rows[0][0], so it must stay first.
gui::WindowSpec sampleLayout() {
    gui::Tab first{.title = "Bir",
                   .rows = {{gui::Canvas{.pixels = {300, 100}, .topRight = {300, 100}, .background = "lightblue", .key = "cv"}},
                            {gui::Selector{.entries = kColours, .initial = "Kahve", .key = "-S1-"}}},
                   .key = "-T1-"};
    gui::Tab second{.title = "İki",
                    .rows = {{gui::Selector{.entries = kColours, .initial = "Siyah", .key = "-S2-"}}},
                    .key = "-T2-"};
    return gui::WindowSpec{
        .title = "Deneme",
        .pixels = {720, 480},
        .rows = {{gui::Label{.caption = "Başlık", .key = "-L1-"}, gui::Label{.key = "-L2-"}},
                 {gui::TabGroup{.tabs = {first, second}, .key = "-TG-"}},
                 {gui::Button{.caption = "Çıkış"}, gui::Button{.caption = "Link", .key = "-BTN-"}}}};
}

void GuiTest::SetUp() {
    REQUIRE_XVFB();
    std::string why;
    toolkit_ = sharedToolkit(why);
    ASSERT_NE(toolkit_, nullptr) << "loading the toolkit failed: " << why;
}

void GuiTest::TearDown() {
    if (window_) window_->close();
    window_.reset();
    if (toolkit_ != nullptr) {
        // Taken after the close, so errors raised while closing count too.
        const auto errors = toolkit_->takeBackgroundErrors();
        EXPECT_TRUE(errors.empty()) << "callback error: " << errors.front();
    }
}

// References from an earlier call dangle once the old window is replaced.
gui::Window& GuiTest::open(const gui::WindowSpec& layout) {
    if (window_) window_->close();
    window_ = toolkit_->createWindow(layout);
    return *window_;
}

}  // namespace guitest
