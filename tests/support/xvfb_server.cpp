/*
 * Starts and stops Xvfb and prepares its screen by running xrdb and xrandr as child processes. The
 * constructor spawns the server, reads the display number from a pipe, then merges resources and
 * adds monitors, which need that number. When one of these later steps fails, it stops the server
 * again, so started() turns false while failure_ keeps the reason. sharedXvfb holds one instance
 * in a static pointer and points DISPLAY at it for the clients that follow.
 */
#include "tests/support/xvfb_server.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace testsupport {
namespace {

// Reads the display number Xvfb writes once it accepts connections.
std::string readDisplayNumber(int fd, int timeoutMs) {
    std::string text;
    char buf[32];
    // The number may arrive in pieces, so reading goes on until the newline. Timeout, error and
    // end of file all give an empty string; the timeout applies to each wait for more bytes.
    while (text.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return {};
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        text.append(buf, static_cast<std::size_t>(n));
    }
    return text.substr(0, text.find('\n'));
}

// A screen that holds the window at the scale the options ask for, up to 4.
std::string screenFor(const XvfbOptions& options) {
    if (!options.screen.empty()) return options.screen;
    // Xft.dpi wins over the screen's own DPI because it sets the scale on such a desktop: 96/192
    // is judged as 192 and gets the large screen, plain 96 the small one.
    const int dpi = options.xftDpi > 0 ? options.xftDpi : options.dpi;
    return dpi > 120 ? "2880x1920x24" : "1280x1024x24";
}


void waitFor(pid_t pid, int* status) {
    // A signal can interrupt waitpid; without the retry the child could stay unreaped and status
    // unset.
    while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

XvfbOptions xvfbOptionsFromEnvironment() {
    XvfbOptions options;
    const char* text = std::getenv("XVFB_TEST_DPI");
    if (text == nullptr || *text == '\0') return options;
    // atoi stops at the slash, so "96/192" gives 96 here and 192 below, while "144" leaves xftDpi
    // at 0.
    options.dpi = std::atoi(text);
    if (const char* slash = std::strchr(text, '/')) options.xftDpi = std::atoi(slash + 1);
    return options;
}

XvfbServer::XvfbServer(const XvfbOptions& options) {
    int fds[2];
    if (pipe(fds) != 0) {
        failure_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    std::string fdText = std::to_string(fds[1]);
    const std::string screen = screenFor(options);
    const std::string dpiText = std::to_string(options.dpi);
    // The array only points into fdText, screen and dpiText, which must stay alive and unchanged
    // until the spawn.
    std::vector<const char*> argv{"Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(),
                                  "-nolisten", "tcp", "-noreset"};
    if (options.dpi > 0) argv.insert(argv.end(), {"-dpi", dpiText.c_str()});
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps the write end, whose number it was given, and drops the read end.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, an Xvfb that dies early gives end of file on the pipe instead
    // of a wait for the timeout.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        failure_ = std::string("cannot start Xvfb (install the package xvfb): ") + std::strerror(rc);
        return;
    }
    std::string number = readDisplayNumber(fds[0], 20000);
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitFor(pid, nullptr);
        failure_ = "Xvfb started but reported no display within 20 s";
        return;
    }
    pid_ = pid;
    display_ = ":" + number;
    // Resources go in before any test client connects, since toolkits commonly read Xft.dpi at
    // startup.
    if (options.xftDpi > 0 && !mergeResources("Xft.dpi: " + std::to_string(options.xftDpi) + "\n")) stop();
    if (started() && !options.resources.empty() && !mergeResources(options.resources)) stop();
    for (const std::string& monitor : options.monitors)
        if (started() && !setMonitor(monitor)) stop();
}

// As a desktop's display settings do for a screen of several monitors.
bool XvfbServer::setMonitor(const std::string& monitor) {
    std::vector<std::string> words{"xrandr", "-display", display_, "--setmonitor"};
    std::istringstream in(monitor);
    for (std::string word; in >> word;) words.push_back(word);
    std::vector<char*> argv;
    // Taken only once words is complete, because growing the vector would move the strings and
    // leave these pointers dangling.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "xrandr", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        failure_ = std::string("cannot run xrandr (install the package x11-xserver-utils): ") + std::strerror(rc);
        return false;
    }
    int status = 0;
    waitFor(pid, &status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure_ = "xrandr --setmonitor failed for: " + monitor;
        return false;
    }
    return true;
}

// As a desktop's settings daemon does: `xrdb -merge` with the lines on stdin.
bool XvfbServer::mergeResources(const std::string& resources) {
    int fds[2];
    if (pipe(fds) != 0) {
        failure_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // The few bytes fit the pipe, so they go in before xrdb starts and no
    // write can meet a reader that has already gone.
    const bool written = write(fds[1], resources.data(), resources.size()) == static_cast<ssize_t>(resources.size());
    // Closed before the spawn so that xrdb does not inherit a write end and sees end of file after
    // the last line.
    close(fds[1]);
    const char* argv[] = {"xrdb", "-display", display_.c_str(), "-nocpp", "-merge", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "xrdb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) {
        failure_ = std::string("cannot run xrdb (install the package x11-xserver-utils): ") + std::strerror(rc);
        return false;
    }
    int status = 0;
    waitFor(pid, &status);
    // A short write counts as failure even if xrdb accepted the part it got.
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure_ = "xrdb -merge failed for: " + resources;
        return false;
    }
    return true;
}

void XvfbServer::stop() {
    // Makes a second call harmless, and keeps kill() from getting -1, which would signal every
    // process this user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitFor(pid_, nullptr);
    pid_ = -1;
}

XvfbServer::~XvfbServer() { stop(); }

bool runningUnderCi() {
    const char* ci = std::getenv("CI");
    // The comparison is exact: unset, empty, "0" and "false" mean no CI, while "False" or "no"
    // count as CI.
    return ci != nullptr && *ci != '\0' && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0;
}

XvfbServer* sharedXvfb(std::string& why) {
    // Leaked on purpose until exit so every test of the binary shares one server;
    // the atexit hook stops it.
    static std::unique_ptr<XvfbServer> server = [] {
        // Runs once per process. A failed start is kept too, so later callers get the same reason
        // at once instead of another attempt.
        auto s = std::make_unique<XvfbServer>(xvfbOptionsFromEnvironment());
        if (s->started()) setenv("DISPLAY", s->display().c_str(), 1);
        return s;
    }();
    if (!server->started()) {
        why = server->failure();
        return nullptr;
    }
    return server.get();
}

}  // namespace testsupport
