#pragma once
// The program on its private desktop with Orca running there, its speech
// written down (orca_speech.h): for what a blind user hears, and for keys
// that reach the window through Orca's key listener, as a screen reader's
// user types them.

#include <memory>
#include <string>

#include "tests/a11y/a11y_program.h"
#include "tests/a11y/orca_speech.h"

namespace a11ytest {

// Starts Orca on the session's desktop and waits until it says it is on;
// skips the test where Orca is not installed (outside CI).
inline void startOrca(testsupport::AtspiSession& session, std::unique_ptr<OrcaSpeech>& orca) {
    std::string why;
    ASSERT_TRUE(session.setStatus(true, true, why)) << why;
    orca = std::make_unique<OrcaSpeech>(environmentOf(session));
    if (!orca->ready(why)) {
        if (OrcaSpeech::program().empty() && !testsupport::runningUnderCi()) GTEST_SKIP() << why;
        FAIL() << why;
    }
}

class ProgramWithOrca : public ProgramOnDesktop {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramOnDesktop::SetUp());
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(startOrca(*session_, orca_));
    }

    // Starts the program and waits until Orca has had its say about it.
    void startHeard() {
        ASSERT_NO_FATAL_FAILURE(startReadable());
        orca_->settle();
    }

    std::unique_ptr<OrcaSpeech> orca_;
};

}  // namespace a11ytest
