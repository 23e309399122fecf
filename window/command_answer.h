#pragma once
// --help, --version and a bad argument, answered before anything else
// starts: the direnc program and, on Windows, its console companion.
#include <optional>

#include "window/command_line.h"

namespace window {

// Writes the text the command line asks for and returns the exit status;
// nothing when the program is to run. A text that cannot be written gives
// kExitFailure, never silence with success.
std::optional<int> answerWithoutWindow(const CommandLine& commandLine);

}  // namespace window
