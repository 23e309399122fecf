#pragma once
// Orca itself, listening to the test's private desktop with its speech only
// written down: no speech server (SPEECHD_CMD=/bin/false), and every
// utterance read back from the "SPEECH OUTPUT" lines of its debug log. What a
// test finds there is what a blind user hears.
//
// Orca opens its debug log block-buffered, so a running Orca would hold back
// what it said last; it is started through a few lines of Python that open
// that one file line-buffered. It is told nothing about other Orcas of the
// user: this one has its own X display and buses, and --replace (which kills
// every Orca of the user) is never used. It is ended by its PID.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/window/process_runner.h"

namespace a11ytest {

class OrcaSpeech {
public:
    // Starts Orca with the desktop's environment plus its own folders.
    explicit OrcaSpeech(const std::vector<windowtest::EnvChange>& desktop);
    ~OrcaSpeech();
    OrcaSpeech(const OrcaSpeech&) = delete;
    OrcaSpeech& operator=(const OrcaSpeech&) = delete;

    // The orca program on PATH; empty when it is not installed.
    static std::string program();

    // Waits until Orca has said that it is on; false (with the reason) if it
    // ended or stayed silent.
    bool ready(std::string& why);

    // Everything said so far, one utterance a line, oldest first.
    const std::vector<std::string>& spoken();

    // Waits until an utterance at or after `from` matches; its index.
    std::optional<std::size_t> waitFor(const std::function<bool(const std::string&)>& match, std::size_t from = 0,
                                       std::chrono::milliseconds deadline = std::chrono::seconds(10));
    // Waits until nothing new has been said for `quiet`.
    void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(800));

    // The utterances from `from` on, for messages.
    std::string heard(std::size_t from = 0);

private:
    void readLog();

    std::string dir_;
    std::string log_;
    std::unique_ptr<windowtest::RunningProcess> orca_;
    std::size_t readUpTo_ = 0;
    std::string partial_;
    std::vector<std::string> spoken_;
};

}  // namespace a11ytest
