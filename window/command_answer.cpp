/*
 * Picks the text, stream and exit status for each action in one switch, so all three share one
 * rule for a failed write.
 */
#include "window/command_answer.h"

#include <cstdio>

#include "window/process_start.h"

namespace window {

std::optional<int> answerWithoutWindow(const CommandLine& commandLine) {
    const auto answer = [](std::FILE* stream, const std::string& text, int status) {
        // A failed write outranks the given status: even a bad argument then ends with 1, not 2.
        return writeText(stream, text) ? status : kExitFailure;
    };
    switch (commandLine.action) {
        case CommandAction::Help: return answer(stdout, usageText(), kExitOk);
        case CommandAction::Version: return answer(stdout, versionText(), kExitOk);
        case CommandAction::BadArgument: return answer(stderr, badArgumentText(commandLine), kExitBadArgument);
        case CommandAction::Run: break;
    }
    return std::nullopt;
}

}  // namespace window
