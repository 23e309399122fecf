/*
 * Runs a private accessibility stack for tests: a session bus in a temporary directory, a launcher
 * on that bus, and the accessibility bus and registry behind it. Starting goes in that order,
 * because the launcher needs the session bus's address and the registry is reached through the
 * launcher's. Stopping copes with a stack that is only partly up, so a failed start uses it too.
 * Questions to the buses go through the `gdbus` tool, run as a child in the session's environment.
 * Processes are tracked by PID, and failures are reported as text, not thrown.
 */
#include "tests/support/atspi_session.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kRegistryName = "org.a11y.atspi.Registry";

// Starts argv with the environment changed; stdin from /dev/null, stdout to
// `outFd` (or /dev/null), stderr to /dev/null, `extraFd` kept as fd 3. The
// child dies with this process, so that not even a crashed test leaves a bus
// behind.
pid_t spawnWith(const std::vector<std::string>& argv, const std::vector<EnvVar>& env, int outFd = -1,
                int extraFd = -1) {
    // Copied and laid out before the fork, because allocating memory in the child is not
    // async-signal-safe.
    std::vector<std::string> args = argv;
    std::vector<std::string> envWords = environmentWith(env);
    std::vector<char*> argp = wordPointers(args);
    std::vector<char*> envp = wordPointers(envWords);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Only async-signal-safe calls from here to exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before the prctl call took effect, the death signal would never come; a
    // changed parent PID reveals that.
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(outFd >= 0 ? outFd : null, 1);
    dup2(null, 2);
    // dup2 onto the same number does nothing and would leave close-on-exec set, so the flag is
    // cleared by hand. A real copy starts without it.
    if (extraFd == 3) fcntl(3, F_SETFD, 0);
    else if (extraFd >= 0) dup2(extraFd, 3);
    // The program is looked up on this process's PATH, not on the one in `envp`.
    execvpe(argp[0], argp.data(), envp.data());
    // Reached only when exec fails. The caller already has a valid PID then, so a missing program
    // shows up as exit status 127 and not as a failed spawn.
    _exit(127);
}

// Reads from fd until a newline, the end, or the deadline.
std::string readLine(int fd, std::chrono::milliseconds deadline) {
    std::string text;
    const auto end = Clock::now() + deadline;
    char buf[256];
    while (text.find('\n') == std::string::npos && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        // The cast drops fractions: with 0.4 ms left, poll gets 1 instead of 0 and waits rather
        // than spinning.
        const int r = poll(&p, 1, static_cast<int>(left.count()) + 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    // Without a newline, find gives npos and the whole text is returned, even one cut short by the
    // deadline.
    return text.substr(0, text.find('\n'));
}

// Runs a short tool to its end and returns its stdout; empty on failure.
std::optional<std::string> runCaptured(const std::vector<std::string>& argv, const std::vector<EnvVar>& env,
                                       std::chrono::milliseconds deadline) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = spawnWith(argv, env, fds[1]);
    // While this process holds the write end, the read below would never see the end of the
    // output.
    close(fds[1]);
    if (pid <= 0) {
        close(fds[0]);
        return std::nullopt;
    }
    std::string out;
    // One deadline covers both reading the output and waiting for the exit.
    const auto end = Clock::now() + deadline;
    char buf[4096];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) break;
        const int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    // Closed before the wait, so that a tool still writing gets an error or SIGPIPE instead of
    // blocking on a full pipe.
    close(fds[0]);
    int status = 0;
    pid_t w = 0;
    while ((w = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < end) std::this_thread::sleep_for(2ms);
    // Still running at the deadline: it is killed and reaped here, and what it printed is dropped.
    if (w != pid) {
        endProcess(pid);
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// The text between the first pair of single quotes of a gdbus reply.
std::string quoted(const std::string& reply) {
    // In ('unix:path=/x',) the quotes stand at 1 and 14, so the 12 characters between them are
    // returned. With fewer than two quotes the result is empty.
    const auto a = reply.find('\'');
    const auto b = a == std::string::npos ? a : reply.find('\'', a + 1);
    return b == std::string::npos ? std::string() : reply.substr(a + 1, b - a - 1);
}

// The parent and the short name of a process, from /proc; empty when it is gone.
std::optional<std::pair<pid_t, std::string>> parentAndName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return std::nullopt;
    const auto open = stat.find('(');
    // The name may itself contain parentheses, so its end is the last one in the line. In "42
    // (dbus-daemon) S 17" the parent's number starts four characters after it.
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) return std::nullopt;
    // After ") " come the state and the parent.
    const pid_t parent = static_cast<pid_t>(std::atol(stat.c_str() + close + 4));
    return std::make_pair(parent, stat.substr(open + 1, close - open - 1));
}

// The kernel cuts these names to 15 characters, so `name` must be given cut as well:
// "at-spi2-registr" for the registry.
std::vector<pid_t> childrenNamed(pid_t parent, const std::string& name) {
    std::vector<pid_t> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string file = entry.path().filename().string();
        if (file.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::atol(file.c_str()));
        const auto info = parentAndName(pid);
        if (info && info->first == parent && info->second == name) out.push_back(pid);
    }
    return out;
}

}  // namespace

// Kills at once and waits up to 5 s until the process is gone, reaping it if it is a child of this
// one. It also takes processes that are not children yet, such as a bus whose launcher has just
// been ended.
void endProcess(pid_t pid) {
    // More than a shortcut: kill with -1 would signal every process it may reach, and with 0 this
    // process's own group. Callers can therefore pass on a PID of -1 for "not found".
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    const auto end = Clock::now() + 5s;
    while (Clock::now() < end) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return;
        if (r < 0 && errno == EINTR) continue;
        // Not (yet) this process's child: done once someone else reaped it.
        if (r < 0 && !parentAndName(pid)) return;
        std::this_thread::sleep_for(2ms);
    }
}

// A failed start does not throw: the reason stays in `failure_`, and whatever was already running
// is ended.
AtspiSession::AtspiSession() {
    if (!start()) stopAll();
}

// `standIn_` has to be set before `start`, since `startLauncher` chooses the program by it.
AtspiSession::AtspiSession(const LauncherStandIn& standIn) : standIn_(standIn) {
    if (!start()) stopAll();
}

AtspiSession::~AtspiSession() { stopAll(); }

bool AtspiSession::start() {
    // Processes that the buses start in the background come back to this one.
    prctl(PR_SET_CHILD_SUBREAPER, 1);

    char tmpl[] = "/tmp/direnc-atspi-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        failure_ = std::string("mkdtemp: ") + std::strerror(errno);
        return false;
    }
    dir_ = tmpl;
    std::error_code ec;
    for (const char* sub : {"runtime", "config", "cache"}) std::filesystem::create_directory(dir_ + "/" + sub, ec);
    std::filesystem::permissions(dir_ + "/runtime", std::filesystem::perms::owner_all, ec);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // At the user bus's usual place, $XDG_RUNTIME_DIR/bus, where a client
    // that ignores an unset DBUS_SESSION_BUS_ADDRESS would look.
    const std::string listen = "--address=unix:path=" + dir_ + "/runtime/bus";
    // `--nofork` keeps the daemon a direct child, so the PID stays the right one to end. It writes
    // its address to fd 3, which is the pipe's write end.
    sessionBusPid_ = spawnWith({"dbus-daemon", "--session", "--nofork", listen, "--print-address=3"},
                               {{"XDG_RUNTIME_DIR", dir_ + "/runtime"}}, -1, fds[1]);
    // With the daemon's copy the only one left, its early death ends the read at once instead of
    // after 10 s.
    close(fds[1]);
    if (sessionBusPid_ <= 0) {
        close(fds[0]);
        failure_ = "cannot start dbus-daemon (install the package dbus-daemon)";
        return false;
    }
    sessionAddress_ = readLine(fds[0], 10s);
    close(fds[0]);
    if (sessionAddress_.empty()) {
        failure_ = "dbus-daemon --session reported no address within 10 s";
        return false;
    }

    if (!startLauncher()) return false;
    std::string why;
    // Gives every session the same starting point, with assistive technology off.
    if (!setStatus(false, false, why)) {
        failure_ = why;
        return false;
    }
    return true;
}

bool AtspiSession::startLauncher() {
    // No DISPLAY: the launcher is found through the session bus alone, as on a
    // desktop without X. GSettings in memory: nothing written, no dconf.
    std::vector<EnvVar> env = programEnvironment();
    env.push_back({"DISPLAY", std::nullopt});
    env.push_back({"GSETTINGS_BACKEND", "memory"});
    if (standIn_) {
        launcherPid_ = spawnWith({DIRENC_LAUNCHER_STANDIN, sessionAddress_, standIn_->answer,
                                  std::to_string(standIn_->firstDelayMs), standIn_->firstAnswer,
                                  std::to_string(standIn_->failedStatusReads)},
                                 env);
    } else {
        launcherPid_ = spawnWith({kLauncher, "--launch-immediately"}, env);
    }
    if (launcherPid_ <= 0) {
        failure_ = standIn_ ? std::string("cannot start ") + DIRENC_LAUNCHER_STANDIN
                            : std::string("cannot start ") + kLauncher + " (install the package at-spi2-core)";
        return false;
    }
    // Only once the launcher owns org.a11y.Bus: asking earlier would make the
    // session bus start a second launcher of its own. The stand-in is not
    // asked: its first answer is the test's.
    std::string why;
    const auto end = Clock::now() + 10s;
    while (a11yAddress_.empty() && Clock::now() < end) {
        const auto owned = gdbus({"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                                  "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner",
                                  "org.a11y.Bus"},
                                 why);
        if (owned && owned->find("true") != std::string::npos) {
            if (standIn_) {
                a11yAddress_ = standIn_->answer;
                break;
            }
            const auto reply = gdbus({"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                                      "--method", "org.a11y.Bus.GetAddress"},
                                     why);
            if (reply) a11yAddress_ = quoted(*reply);
        }
        if (a11yAddress_.empty()) {
            int status = 0;
            // A successful wait reaps the launcher, and its PID may then be given to another
            // process. It is forgotten here so that `stopLauncher` does not kill a stranger.
            if (waitpid(launcherPid_, &status, WNOHANG) == launcherPid_) {
                launcherPid_ = -1;
                failure_ = "at-spi-bus-launcher ended at start-up";
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    if (a11yAddress_.empty()) {
        failure_ = "at-spi-bus-launcher gave no accessibility bus address within 10 s: " + why;
        return false;
    }
    return true;
}

void AtspiSession::stopLauncher() {
    for (pid_t pid : registries_) endProcess(pid);
    if (launcherPid_ > 0) {
        // Must be looked up while the launcher lives: the bus is found as its child and gets
        // another parent once the launcher is gone.
        const pid_t bus = accessibilityBusPid();
        endProcess(launcherPid_);
        endProcess(bus);
    }
    registries_.clear();
    launcherPid_ = -1;
    a11yAddress_.clear();
}

// Session bus, its address and the directories stay, so programs keep their environment; the
// accessibility bus address is asked for anew.
bool AtspiSession::restartLauncher(std::string& why) {
    registryPid();  // known by its PID, so that only this session's registry is ended
    stopLauncher();
    if (!startLauncher()) {
        why = failure_;
        return false;
    }
    return true;
}

bool AtspiSession::restartLauncher(const LauncherStandIn& standIn, std::string& why) {
    // Has to come before the stop, which clears the address that the registry is reached by.
    registryPid();
    stopLauncher();
    standIn_ = standIn;
    if (!startLauncher()) {
        why = failure_;
        return false;
    }
    return true;
}

// Can be called again without harm: the PIDs are then -1 and the directory name is empty. The
// directory goes last, after the processes using it.
void AtspiSession::stopAll() {
    // Registries nobody asked about, started by the bus and come back here.
    for (pid_t pid : childrenNamed(getpid(), "at-spi2-registr")) endProcess(pid);
    stopLauncher();
    endProcess(sessionBusPid_);
    sessionBusPid_ = -1;
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        dir_.clear();
    }
}

// An entry without a value removes the variable, so that accessibility settings inherited from the
// desktop do not reach the programs under test.
std::vector<EnvVar> AtspiSession::programEnvironment() const {
    return {
        {"DBUS_SESSION_BUS_ADDRESS", sessionAddress_},
        {"XDG_RUNTIME_DIR", dir_ + "/runtime"},
        {"XDG_CONFIG_HOME", dir_ + "/config"},
        {"XDG_CACHE_HOME", dir_ + "/cache"},
        {"AT_SPI_BUS_ADDRESS", std::nullopt},
        {"NO_AT_BRIDGE", std::nullopt},
        {"GTK_MODULES", std::nullopt},
    };
}

std::optional<std::string> AtspiSession::gdbus(std::initializer_list<std::string_view> args, std::string& why) const {
    std::vector<std::string> argv{"gdbus"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The session's own environment makes `--session` mean the private bus and not the one of the
    // logged-in user.
    auto out = runCaptured(argv, programEnvironment(), 10s);
    if (!out) {
        why = "gdbus";
        for (const std::string_view a : args) (why += ' ') += a;
        why += " failed (gdbus is in the package libglib2.0-bin)";
    }
    return out;
}

// Sets both properties through the launcher. With (false, false), a property that cannot be read
// is skipped and the others are set to false. With (false, true), the screen reader's property is
// set without a check, so a launcher lacking it makes the call fail.
bool AtspiSession::setStatus(bool isEnabled, bool screenReaderEnabled, std::string& why) {
    for (const auto& [property, on] : {std::pair{"IsEnabled", isEnabled}, {"ScreenReaderEnabled", screenReaderEnabled}}) {
        // at-spi2-core 2.62's launcher has IsEnabled alone: a property it
        // lacks is off already, and IsEnabled turns the status on by itself;
        // only asking for the screen reader's property alone is an error.
        std::string absent;
        const bool needed = on && !(property == std::string_view("ScreenReaderEnabled") && isEnabled);
        if (!needed && !gdbus({"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                               "--method", "org.freedesktop.DBus.Properties.Get", "org.a11y.Status", property},
                              absent))
            continue;
        // The angle brackets are GVariant text for a boolean inside a variant, the type that
        // Properties.Set expects.
        if (!gdbus({"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                    "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", property, on ? "<true>" : "<false>"},
                   why))
            return false;
    }
    return true;
}

// No answer from the launcher gives nullopt, which keeps it apart from a status that is off.
std::optional<bool> AtspiSession::isEnabled() {
    std::string why;
    const auto reply = gdbus({"call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                              "--method", "org.freedesktop.DBus.Properties.Get", "org.a11y.Status", "IsEnabled"},
                             why);
    if (!reply) return std::nullopt;
    return reply->find("true") != std::string::npos;
}

pid_t AtspiSession::accessibilityBusPid() const {
    const auto buses = childrenNamed(launcherPid_, "dbus-daemon");
    return buses.empty() ? -1 : buses.front();
}

// Returns the registry's PID, starting the registry if need be, or -1. The ping's result is
// ignored because the second call decides. Each PID is remembered once in `registries_`, for
// `stopLauncher` to end.
pid_t AtspiSession::registryPid() {
    std::string why;
    // A call to the registry starts it when it is not running yet.
    gdbus({"call", "--address", a11yAddress_, "--dest", kRegistryName, "--object-path",
           "/org/a11y/atspi/accessible/root", "--method", "org.freedesktop.DBus.Peer.Ping"},
          why);
    const auto reply = gdbus({"call", "--address", a11yAddress_, "--dest", "org.freedesktop.DBus", "--object-path",
                              "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                              kRegistryName},
                             why);
    if (!reply) return -1;
    const auto space = reply->find(' ');
    if (space == std::string::npos) return -1;
    // A reply looks like (uint32 1234,): the number starts after the space, and atol stops at the
    // comma.
    const pid_t pid = static_cast<pid_t>(std::atol(reply->c_str() + space + 1));
    if (pid <= 0) return -1;
    if (std::find(registries_.begin(), registries_.end(), pid) == registries_.end()) registries_.push_back(pid);
    return pid;
}

// Since looking up the PID also starts a registry, this fails only when none could be started or
// identified.
bool AtspiSession::killRegistry(std::string& why) {
    const pid_t pid = registryPid();
    if (pid <= 0) {
        why = "no registry on the accessibility bus";
        return false;
    }
    endProcess(pid);
    return true;
}

// `a11yAddress_` is kept, so it names a dead bus until the launcher is restarted.
bool AtspiSession::killAccessibilityBus(std::string& why) {
    const pid_t pid = accessibilityBusPid();
    if (pid <= 0) {
        why = "no accessibility bus under the launcher";
        return false;
    }
    endProcess(pid);
    return true;
}

// The first call starts the session and puts its variables into this process's own environment,
// where later children inherit them. A failed start is kept too: later calls report the same
// reason without trying again.
AtspiSession* sharedAtspiSession(std::string& why) {
    // Ended by the exit hook, after every test of the binary has shared it.
    static std::unique_ptr<AtspiSession> session = [] {
        auto s = std::make_unique<AtspiSession>();
        if (s->started()) {
            for (const EnvVar& v : s->programEnvironment()) {
                if (v.value) setenv(v.name.c_str(), v.value->c_str(), 1);
            }
            // Set separately, because `programEnvironment` lists this variable only as one to
            // remove.
            setenv("AT_SPI_BUS_ADDRESS", s->accessibilityBusAddress().c_str(), 1);
        }
        return s;
    }();
    if (!session->started()) {
        why = session->failure();
        return nullptr;
    }
    return session.get();
}

}  // namespace testsupport
