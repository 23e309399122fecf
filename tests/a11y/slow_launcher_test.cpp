// A launcher whose first answer comes late, or names a bus that cannot be
// used (or one on another host, which the program refuses with one line on
// stderr rather than resolve its name), or that fails the first read of the
// status: the program asks again, with a growing pause, for as long as the
// status stays on, and puts its tree on the bus once the launcher names one
// that answers; also when the status was turned off and on in between. A bus
// that answers the program's check and then turns the bridge away once is
// tried again, and the tree goes onto it.
#include "tests/a11y/a11y_program.h"

#include "tests/support/mute_socket.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

// What the stand-in launcher first answers instead of the shared session's
// accessibility bus, and when.
enum class FirstAnswer { Late, DeadBus, MuteBus, RemoteBus, StatusReadFails, BusTurnsTheBridgeAwayOnce };

struct SlowCase {
    std::string name;
    FirstAnswer first;
    bool offAndOn;  // the status turned off and on while the first answer is awaited
    std::string saidOnce{};  // what the program says on stderr, once
    friend std::ostream& operator<<(std::ostream& out, const SlowCase& c) { return out << c.name; }
};

class SlowLauncher : public ProgramOnDesktop, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowLauncher, TreeAppearsOnceTheLauncherNamesAWorkingBus) {
    testsupport::MuteSocket mute;
    ASSERT_TRUE(mute.ok()) << mute.failure();
    // The check's connection let through, the bridge's dropped, later ones let through.
    testsupport::MuteSocket turnsAwayOnce(session_->accessibilityBusAddress(),
                                          {testsupport::Connection::Relayed, testsupport::Connection::Dropped},
                                          testsupport::Connection::Relayed);
    ASSERT_TRUE(turnsAwayOnce.ok()) << turnsAwayOnce.failure();
    testsupport::LauncherStandIn standIn{session_->accessibilityBusAddress()};
    switch (GetParam().first) {
        // Longer than any one wait for an answer may block a window.
        case FirstAnswer::Late: standIn.firstDelayMs = 3000; break;
        case FirstAnswer::DeadBus: standIn.firstAnswer = "unix:path=/nonexistent/direnc-test-bus"; break;
        case FirstAnswer::MuteBus: standIn.firstAnswer = mute.address(); break;
        case FirstAnswer::RemoteBus: standIn.firstAnswer = "tcp:host=direnc-test.invalid,port=4"; break;
        case FirstAnswer::StatusReadFails: standIn.failedStatusReads = 1; break;
        case FirstAnswer::BusTurnsTheBridgeAwayOnce: standIn.answer = turnsAwayOnce.address(); break;
    }
    testsupport::AtspiSession launcher(standIn);
    ASSERT_TRUE(launcher.started()) << launcher.failure();
    std::string why;
    ASSERT_TRUE(launcher.setStatus(true, true, why)) << why;
    ASSERT_NO_FATAL_FAILURE(startProgram({}, &launcher));
    if (GetParam().offAndOn) {
        program_->waitFor(500ms);
        ASSERT_TRUE(launcher.setStatus(false, false, why)) << why;
        ASSERT_TRUE(launcher.setStatus(true, true, why)) << why;
    }
    // A relayed connection is this process's, as the bus sees it.
    const bool relayed = GetParam().first == FirstAnswer::BusTurnsTheBridgeAwayOnce;
    app_ = findApplication(relayed ? getpid() : pid(), 20s);
    ASSERT_NE(app_, nullptr) << "no application on the accessibility bus 20 s after the start";
    EXPECT_TRUE(stillRunning());
    const std::string errors = programErrors();
    if (!GetParam().saidOnce.empty()) {
        const auto first = errors.find(GetParam().saidOnce);
        EXPECT_NE(first, std::string::npos) << "stderr: " << errors;
        EXPECT_EQ(errors.find(GetParam().saidOnce, first + 1), std::string::npos) << "said again; stderr: " << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(FirstAnswer, SlowLauncher,
                         ::testing::Values(SlowCase{"Late", FirstAnswer::Late, false},
                                           SlowCase{"LateThenStatusOffAndOn", FirstAnswer::Late, true},
                                           SlowCase{"NamesADeadBus", FirstAnswer::DeadBus, false},
                                           SlowCase{"NamesAMuteBus", FirstAnswer::MuteBus, false},
                                           SlowCase{"NamesABusOnAnotherHost", FirstAnswer::RemoteBus, false,
                                                    "\"tcp:host=direnc-test.invalid,port=4\" is not a local socket"},
                                           SlowCase{"FailsTheFirstReadOfTheStatus", FirstAnswer::StatusReadFails, false},
                                           SlowCase{"NamesABusThatTurnsTheBridgeAwayOnce",
                                                    FirstAnswer::BusTurnsTheBridgeAwayOnce, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace a11ytest
