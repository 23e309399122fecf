// The accessibility bus or its registry dying under a running program: it
// keeps working (real keys still answer, it still leaves with status 0) and
// does not spin. Each test has a session of its own, since it breaks it.
// Nor does a busy session bus wake it.
#include <gio/gio.h>

#include "tests/a11y/a11y_program.h"

#include <fstream>
#include <sstream>

namespace a11ytest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// User and system CPU time of a process, in clock ticks.
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

bool bridgeMapped(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libatk-bridge") != std::string::npos) return true;
    }
    return false;
}

struct BreakCase {
    std::string name;
    bool registry;
    bool bus;
    friend std::ostream& operator<<(std::ostream& out, const BreakCase& c) { return out << c.name; }
};

// A session of the test's own, which it may break or restart.
class OwnSession : public ProgramOnDesktop {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramOnDesktop::SetUp());
        own_ = std::make_unique<testsupport::AtspiSession>();
        if (!own_->started()) {
            if (testsupport::runningUnderCi()) FAIL() << own_->failure();
            GTEST_SKIP() << own_->failure();
        }
    }

    int applicationsRegistered() { return a11ytest::applicationsRegistered(*own_); }

    // The windows the first registered application shows, asked of the
    // application itself: its tree answers on this bus.
    int firstApplicationsWindows() {
        std::string why;
        const auto child = own_->gdbus({"call", "--address", own_->accessibilityBusAddress(), "--dest",
                                        "org.a11y.atspi.Registry", "--object-path", "/org/a11y/atspi/accessible/root",
                                        "--method", "org.a11y.atspi.Accessible.GetChildAtIndex", "0"},
                                       why);
        // "((':1.5', objectpath '/org/a11y/atspi/accessible/root'),)"
        const auto open = child ? child->find('\'') : std::string::npos;
        const auto close = open == std::string::npos ? open : child->find('\'', open + 1);
        if (close == std::string::npos) return -1;
        const auto reply = own_->gdbus({"call", "--address", own_->accessibilityBusAddress(), "--dest",
                                        child->substr(open + 1, close - open - 1), "--object-path",
                                        "/org/a11y/atspi/accessible/root", "--method",
                                        "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible",
                                        "ChildCount"},
                                       why);
        const auto digits = reply ? reply->find_first_of("0123456789") : std::string::npos;
        return digits == std::string::npos ? -1 : std::atoi(reply->c_str() + digits);
    }

    std::unique_ptr<testsupport::AtspiSession> own_;
};

class BrokenAccessibility : public OwnSession, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BrokenAccessibility, LeavesTheProgramResponsiveAndIdle) {
    std::string why;
    ASSERT_TRUE(own_->setStatus(true, true, why)) << why;
    ASSERT_NO_FATAL_FAILURE(startProgram({}, own_.get()));
    ASSERT_TRUE(eventually([&] { return bridgeMapped(pid()) && applicationsRegistered() >= 1; }))
        << "the program never put its tree on this session's bus";

    if (GetParam().registry) {
        ASSERT_TRUE(own_->killRegistry(why)) << why;
    }
    if (GetParam().bus) {
        ASSERT_TRUE(own_->killAccessibilityBus(why)) << why;
    }
    program_->waitFor(1s);
    ASSERT_TRUE(stillRunning()) << "the program ended when the accessibility side broke";

    // Idle, it stays idle: a reconnecting loop would burn the core.
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long before = cpuTicks(pid());
    program_->waitFor(2s);
    const long used = cpuTicks(pid()) - before;
    EXPECT_LT(used, ticksPerSecond / 5) << "the program used " << used << " of " << 2 * ticksPerSecond
                                        << " clock ticks over 2 idle seconds";

    // Real keys still work: the next tab, its lines copied, then leaving.
    ASSERT_NO_FATAL_FAILURE(type({"Tab", "ctrl+Tab", "ctrl+c"}));
    const std::pair<std::string, std::string> lines = resultLines(core::BandScheme::Bands5, defaultColours(core::BandScheme::Bands5));
    const std::string& deger1 = lines.first;
    const std::string& deger2 = lines.second;
    const std::string expected = deger1 + "\n" + deger2;
    std::string pasted;
    EXPECT_TRUE(eventually([&] {
        return tool({"xclip", "-o", "-selection", "clipboard"}, &pasted) && pasted == expected;
    })) << "pasted: " << pasted;
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+q"}));
    const std::optional<int> status = program_->waitFor(10s);
    ASSERT_TRUE(status.has_value()) << "still running after Ctrl+Q";
    EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(Kills, BrokenAccessibility,
                         ::testing::Values(BreakCase{"Registry", true, false}, BreakCase{"AccessibilityBus", false, true},
                                           BreakCase{"Both", true, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace a11ytest

namespace a11ytest {
namespace {

// The accessibility services restarted under a running program (a desktop
// restarts them after a crash or an update): a new launcher, a new bus at a
// new address, a new registry. The program puts its tree on the new bus.
using RestartedAccessibility = OwnSession;

TEST_F(RestartedAccessibility, ListsTheRunningProgramOnTheNewRegistry) {
    std::string why;
    ASSERT_TRUE(own_->setStatus(true, true, why)) << why;
    ASSERT_NO_FATAL_FAILURE(startProgram({}, own_.get()));
    ASSERT_TRUE(eventually([&] { return applicationsRegistered() >= 1; }))
        << "the program never put its tree on this session's bus";
    const std::string before = own_->accessibilityBusAddress();

    ASSERT_TRUE(own_->restartLauncher(why)) << why;
    ASSERT_NE(own_->accessibilityBusAddress(), before);
    ASSERT_TRUE(own_->setStatus(true, true, why)) << why;
    EXPECT_TRUE(eventually([&] { return applicationsRegistered() >= 1; }, 20s))
        << "the running program is not listed on the new registry";
    EXPECT_EQ(firstApplicationsWindows(), 1) << "the program's tree does not answer on the new bus";
    EXPECT_TRUE(stillRunning());
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+q"}));
    const std::optional<int> status = program_->waitFor(10s);
    ASSERT_TRUE(status.has_value()) << "still running after Ctrl+Q";
    EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace a11ytest


namespace a11ytest {
namespace {

// Context switches of a process so far: each is a wake-up (or a preemption).
long contextSwitches(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    long total = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("ctxt_switches:") != std::string::npos)
            total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

// Other programs joining and leaving the session bus, as a desktop's do all
// day: the program, following only the launcher's name, sleeps through them.
using BusySession = ProgramOnDesktop;

TEST_F(BusySession, OtherClientsComingAndGoingDoNotWakeTheProgram) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    program_->waitFor(1s);  // the watch starts after the first paint

    const auto wakeRate = [&](auto&& during) {
        const long before = contextSwitches(pid());
        const auto start = Clock::now();
        during();
        program_->waitFor(300ms);  // the last signals delivered
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return std::pair{contextSwitches(pid()) - before, seconds};
    };
    const auto [idle, idleSeconds] = wakeRate([&] { program_->waitFor(2s); });
    constexpr int kClients = 200;
    const auto [busy, busySeconds] = wakeRate([&] {
        for (int i = 0; i < kClients; ++i) {
            GError* error = nullptr;
            GDBusConnection* client = g_dbus_connection_new_for_address_sync(
                session_->sessionBusAddress().c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
            ASSERT_NE(client, nullptr) << error->message;
            g_dbus_connection_close_sync(client, nullptr, nullptr);
            g_object_unref(client);
        }
    });
    const double extra = static_cast<double>(busy) - static_cast<double>(idle) / idleSeconds * busySeconds;
    EXPECT_LT(extra, kClients / 4) << busy << " wake-ups in " << busySeconds << " s while " << kClients
                                   << " clients came and went, against " << idle << " in " << idleSeconds
                                   << " idle seconds";
    EXPECT_TRUE(stillRunning());
}

}  // namespace
}  // namespace a11ytest
