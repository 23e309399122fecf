// A launcher whose first answer comes late, or names a bus that cannot be
// used: the program asks again, with a growing pause, for as long as the
// status stays on, and puts its tree on the bus once the launcher names one
// that answers; also when the status was turned off and on in between.
#include "tests/a11y/a11y_program.h"

#include "tests/support/mute_socket.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

// What the stand-in launcher first answers instead of the shared session's
// accessibility bus, and when.
enum class FirstAnswer { Late, DeadBus, MuteBus };

struct SlowCase {
    std::string name;
    FirstAnswer first;
    bool offAndOn;  // the status turned off and on while the first answer is awaited
    friend std::ostream& operator<<(std::ostream& out, const SlowCase& c) { return out << c.name; }
};

class SlowLauncher : public ProgramOnDesktop, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowLauncher, TreeAppearsOnceTheLauncherNamesAWorkingBus) {
    testsupport::MuteSocket mute;
    ASSERT_TRUE(mute.ok()) << mute.failure();
    testsupport::LauncherStandIn standIn{session_->accessibilityBusAddress()};
    switch (GetParam().first) {
        // Longer than any one wait for an answer may block a window.
        case FirstAnswer::Late: standIn.firstDelayMs = 3000; break;
        case FirstAnswer::DeadBus: standIn.firstAnswer = "unix:path=/nonexistent/direnc-test-bus"; break;
        case FirstAnswer::MuteBus: standIn.firstAnswer = mute.address(); break;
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
    app_ = findApplication(pid(), 20s);
    ASSERT_NE(app_, nullptr) << "no application on the accessibility bus 20 s after the start";
    EXPECT_TRUE(stillRunning());
}

INSTANTIATE_TEST_SUITE_P(FirstAnswer, SlowLauncher,
                         ::testing::Values(SlowCase{"Late", FirstAnswer::Late, false},
                                           SlowCase{"LateThenStatusOffAndOn", FirstAnswer::Late, true},
                                           SlowCase{"NamesADeadBus", FirstAnswer::DeadBus, false},
                                           SlowCase{"NamesAMuteBus", FirstAnswer::MuteBus, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace a11ytest
