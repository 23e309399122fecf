// A bus that accepts the program's connection and never answers (its daemon
// stopped, wedged or swapped out): the session bus itself, or the
// accessibility bus that the launcher names while the status is on, hung from
// the start or only once it has answered the program's check of it (the
// bridge's own connection is the one left waiting), also when the services
// restart under a program already read. The window keeps
// answering keys, and Ctrl+Q takes it off the screen at once and ends the
// program within a few seconds.
#include "tests/a11y/a11y_program.h"

#include "tests/support/mute_socket.h"
#include "window/window_layout.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class MuteBus { Session, Accessibility, AccessibilityAfterItsCheck, AccessibilityAfterARestartAndItsCheck };

struct HungCase {
    std::string name;
    MuteBus mute;
    friend std::ostream& operator<<(std::ostream& out, const HungCase& c) { return out << c.name; }
};

class HungBus : public ProgramOnDesktop, public ::testing::WithParamInterface<HungCase> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramOnDesktop::SetUp());
        // The check goes through to a bus that answers it: the shared
        // session's accessibility bus, or after the restart (which ends that
        // one) its session bus.
        switch (GetParam().mute) {
            case MuteBus::AccessibilityAfterItsCheck:
                mute_ = std::make_unique<testsupport::MuteSocket>(session_->accessibilityBusAddress(),
                                                                  std::vector{testsupport::Connection::Relayed},
                                                                  testsupport::Connection::Mute);
                break;
            case MuteBus::AccessibilityAfterARestartAndItsCheck:
                // A session of its own: the restart ends its accessibility bus.
                own_ = std::make_unique<testsupport::AtspiSession>();
                ASSERT_TRUE(own_->started()) << own_->failure();
                mute_ = std::make_unique<testsupport::MuteSocket>(own_->sessionBusAddress(),
                                                                  std::vector{testsupport::Connection::Relayed},
                                                                  testsupport::Connection::Mute);
                break;
            default: mute_ = std::make_unique<testsupport::MuteSocket>(); break;
        }
        ASSERT_TRUE(mute_->ok()) << mute_->failure();
    }

    bool windowShown() {
        return tool({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid()), "--name",
                     std::string(window::kWindowTitle)});
    }

    std::unique_ptr<testsupport::MuteSocket> mute_;
    std::unique_ptr<testsupport::AtspiSession> standIn_;
    std::unique_ptr<testsupport::AtspiSession> own_;
};

TEST_P(HungBus, NeitherFreezesTheWindowNorHoldsItsEnd) {
    if (GetParam().mute == MuteBus::Session) {
        ASSERT_NO_FATAL_FAILURE(startProgram({{"DBUS_SESSION_BUS_ADDRESS", mute_->address()}}));
    } else if (GetParam().mute == MuteBus::AccessibilityAfterARestartAndItsCheck) {
        std::string why;
        ASSERT_TRUE(own_->setStatus(true, true, why)) << why;
        ASSERT_NO_FATAL_FAILURE(startProgram({}, own_.get()));
        ASSERT_TRUE(eventually([&] { return applicationsRegistered(*own_) >= 1; }, 20s))
            << "the program never put its tree on the bus";
        ASSERT_TRUE(own_->restartLauncher(testsupport::LauncherStandIn{mute_->address()}, why)) << why;
        ASSERT_TRUE(own_->setStatus(true, true, why)) << why;
    } else {
        standIn_ = std::make_unique<testsupport::AtspiSession>(testsupport::LauncherStandIn{mute_->address()});
        ASSERT_TRUE(standIn_->started()) << standIn_->failure();
        std::string why;
        ASSERT_TRUE(standIn_->setStatus(true, true, why)) << why;
        ASSERT_NO_FATAL_FAILURE(startProgram({}, standIn_.get()));
    }
    // Time to connect, read the status, ask for the accessibility bus and try it.
    program_->waitFor(2s);
    ASSERT_TRUE(stillRunning()) << programErrors();

    // Real keys still work: the next tab, its lines copied.
    ASSERT_NO_FATAL_FAILURE(type({"Tab", "ctrl+Tab", "ctrl+c"}));
    const auto lines = resultLines(core::BandScheme::Bands5, defaultColours(core::BandScheme::Bands5));
    const std::string expected = lines.first + "\n" + lines.second;
    std::string pasted;
    EXPECT_TRUE(eventually([&] { return tool({"xclip", "-o", "-selection", "clipboard"}, &pasted) && pasted == expected; }))
        << "pasted: " << pasted;

    ASSERT_NO_FATAL_FAILURE(type({"ctrl+q"}));
    const auto pressed = Clock::now();
    while (windowShown() && Clock::now() - pressed < 10s) program_->waitFor(20ms);
    const auto gone = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
    EXPECT_LT(gone, 2s) << "the window stayed on screen " << gone.count() << " ms after Ctrl+Q";
    const std::optional<int> status = program_->waitFor(5s);
    ASSERT_TRUE(status.has_value()) << "still running 5 s after Ctrl+Q";
    EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(Mute, HungBus,
                         ::testing::Values(HungCase{"SessionBus", MuteBus::Session},
                                           HungCase{"AccessibilityBus", MuteBus::Accessibility},
                                           HungCase{"AccessibilityBusAfterItsCheck", MuteBus::AccessibilityAfterItsCheck},
                                           HungCase{"AccessibilityBusAfterARestartAndItsCheck",
                                                    MuteBus::AccessibilityAfterARestartAndItsCheck}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace a11ytest
