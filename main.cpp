// Resistor colour-code calculator (IEC 60062:2016).
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "window/command_answer.h"
#include "window/command_line.h"
#include "window/process_start.h"
#include "window/program.h"
#include "window/window_layout.h"

int main(int argc, char** argv) {
    try {
        // The strings live in `words` and args only points into them, so `words` has to stay alive
        // and unchanged for as long as args is used.
        const std::vector<std::string> words = window::commandLineArguments(argc, argv);
        std::vector<const char*> args;
        for (const std::string& word : words) args.push_back(word.c_str());
        const window::CommandLine commandLine = window::readCommandLine(args);
        // A status here ends the process before the marker exists and before the program runs.
        if (const std::optional<int> status = window::answerWithoutWindow(commandLine)) return *status;
        const window::RunningMarker running;
        return window::runProgram(argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "direnc: %s\n", e.what());
        window::showStartupFailure(window::kWindowTitle, window::kUnexpectedFailureText, e.what());
    } catch (...) {
        std::fputs("direnc: unexpected error\n", stderr);
        window::showStartupFailure(window::kWindowTitle, window::kUnexpectedFailureText, "unexpected error");
    }
    // Reached from the two handlers alone, as both ways through the try block return.
    return window::kExitFailure;
}
