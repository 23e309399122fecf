// Resistor colour-code calculator (IEC 60062:2016).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "window/command_line.h"
#include "window/process_start.h"
#include "window/program.h"
#include "window/window_layout.h"

namespace {

// A line-buffered or unbuffered stream writes inside fwrite, so its failure
// shows there and not in the flush.
int write(std::FILE* stream, const std::string& text, int status) {
    window::attachStartingConsole();
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    const bool flushed = std::fflush(stream) == 0;
    return written && flushed && !std::ferror(stream) ? status : window::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> words = window::commandLineArguments(argc, argv);
        std::vector<const char*> args;
        for (const std::string& word : words) args.push_back(word.c_str());
        const window::CommandLine commandLine = window::readCommandLine(args);
        switch (commandLine.action) {
            case window::CommandAction::Help: return write(stdout, window::usageText(), window::kExitOk);
            case window::CommandAction::Version: return write(stdout, window::versionText(), window::kExitOk);
            case window::CommandAction::BadArgument:
                return write(stderr, window::badArgumentText(commandLine), window::kExitBadArgument);
            case window::CommandAction::Run: break;
        }
        const window::RunningMarker running;
        return window::runProgram(argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "direnc: %s\n", e.what());
        window::showStartupFailure(window::kWindowTitle, window::kUnexpectedFailureText, e.what());
    } catch (...) {
        std::fputs("direnc: unexpected error\n", stderr);
        window::showStartupFailure(window::kWindowTitle, window::kUnexpectedFailureText, "unexpected error");
    }
    return window::kExitFailure;
}
