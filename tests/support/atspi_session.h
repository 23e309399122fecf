#pragma once
// A private accessibility desktop for tests, as a screen reader's session has
// one: its own session bus (dbus-daemon --session, listening where a user bus
// listens: $XDG_RUNTIME_DIR/bus), the accessibility bus
// launcher with its bus, and the registry that the bus starts on demand, all in
// a temporary directory of their own (XDG_RUNTIME_DIR, XDG_CONFIG_HOME,
// XDG_CACHE_HOME). The status that says whether an assistive technology
// listens is set and cleared with gdbus, as a desktop's settings do.
//
// Every process it starts, and the registry it causes to be started, is ended
// by its PID and reaped, also when a test fails half-way: this process becomes
// the child subreaper, so the registry (started by the bus in the background)
// comes back to it instead of staying a zombie.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "tests/support/child_environment.h"
#include "tests/support/xvfb_server.h"  // runningUnderCi()

namespace testsupport {

using EnvVar = EnvChange;

// A launcher that misbehaves in place of the real one (launcher_standin):
// it answers GetAddress with `answer`, the first time after `firstDelayMs` and
// with `firstAnswer` instead when that is set; the first `failedStatusReads`
// reads of the status fail. No accessibility bus is started:
// `answer` names one that runs elsewhere, or none that works.
struct LauncherStandIn {
    std::string answer;
    int firstDelayMs = 0;
    std::string firstAnswer{};
    int failedStatusReads = 0;  // the first reads of the status answered with an error
};

class AtspiSession {
public:
    AtspiSession();  // starts everything; check started() / failure()
    explicit AtspiSession(const LauncherStandIn& standIn);
    ~AtspiSession();
    AtspiSession(const AtspiSession&) = delete;
    AtspiSession& operator=(const AtspiSession&) = delete;

    bool started() const { return launcherPid_ > 0; }
    const std::string& failure() const { return failure_; }

    const std::string& sessionBusAddress() const { return sessionAddress_; }
    const std::string& accessibilityBusAddress() const { return a11yAddress_; }

    // What a program under test needs to find this desktop: the session bus
    // and the XDG folders. AT_SPI_BUS_ADDRESS is unset, so a program has to
    // ask the session bus for the accessibility bus, as it must on a desktop.
    std::vector<EnvVar> programEnvironment() const;

    // org.a11y.Status on the session bus: IsEnabled, ScreenReaderEnabled.
    bool setStatus(bool isEnabled, bool screenReaderEnabled, std::string& why);
    std::optional<bool> isEnabled();

    pid_t launcherPid() const { return launcherPid_; }
    // The accessibility bus (the launcher's child); -1 if it is gone.
    pid_t accessibilityBusPid() const;
    // The registry owning org.a11y.atspi.Registry on the accessibility bus,
    // started by the bus if nobody has asked for it yet; -1 if none answers.
    pid_t registryPid();

    // Kills one of them with SIGKILL and reaps it; the others keep running.
    bool killRegistry(std::string& why);
    bool killAccessibilityBus(std::string& why);
    // The accessibility services restarted, as a desktop restarts them: the
    // launcher, its bus and the registry are ended and a new launcher takes
    // org.a11y.Bus, with a new bus at a new address and the status off.
    bool restartLauncher(std::string& why);
    // The same, with a stand-in (launcher_standin) in the new launcher's place.
    bool restartLauncher(const LauncherStandIn& standIn, std::string& why);

    // Runs gdbus with this session's environment; its output, or empty with
    // the reason in `why`. The words are views, not a temporary vector of
    // strings per call: GCC 16 at -O2 warns falsely (free-nonheap-object) on
    // such a vector's inlined exception cleanup.
    std::optional<std::string> gdbus(std::initializer_list<std::string_view> args, std::string& why) const;

private:
    bool start();
    bool startLauncher();
    void stopLauncher();
    void stopAll();

    std::string dir_;
    std::string sessionAddress_;
    std::string a11yAddress_;
    std::string failure_;
    pid_t sessionBusPid_ = -1;
    pid_t launcherPid_ = -1;
    std::vector<pid_t> registries_;  // every registry seen, to end them all
    std::optional<LauncherStandIn> standIn_;
};

// The process-wide session, started on first use and ended at exit. It also
// points this process at it (DBUS_SESSION_BUS_ADDRESS, AT_SPI_BUS_ADDRESS), so
// that libatspi in a test reads this desktop. nullptr (with the reason in
// `why`) when it cannot start.
AtspiSession* sharedAtspiSession(std::string& why);

// Ends a process by PID: SIGKILL, then waits until it is reaped (by this
// process when it is its child or it came back to it as the subreaper).
void endProcess(pid_t pid);

}  // namespace testsupport

// In a test body or SetUp(): make sure the shared session runs, or skip the
// test when it cannot start (fail instead under CI, where it must run).
#define REQUIRE_ATSPI_SESSION()                                                 \
    do {                                                                        \
        std::string why_;                                                       \
        if (::testsupport::sharedAtspiSession(why_) == nullptr) {               \
            if (::testsupport::runningUnderCi()) FAIL() << why_;                \
            GTEST_SKIP() << why_;                                               \
        }                                                                       \
    } while (0)
