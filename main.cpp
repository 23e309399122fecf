// Resistor colour-code calculator (IEC 60062:2016).
#include <cstdio>
#include <exception>
#include <span>
#include <string>

#include "window/command_line.h"
#include "window/program.h"

namespace {

// A line-buffered or unbuffered stream writes inside fwrite, so its failure
// shows there and not in the flush.
int write(std::FILE* stream, const std::string& text, int status) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    const bool flushed = std::fflush(stream) == 0;
    return written && flushed && !std::ferror(stream) ? status : window::kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0), argc > 1 ? argc - 1 : 0);
        const window::CommandLine commandLine = window::readCommandLine(args);
        switch (commandLine.action) {
            case window::CommandAction::Help: return write(stdout, window::usageText(), window::kExitOk);
            case window::CommandAction::Version: return write(stdout, window::versionText(), window::kExitOk);
            case window::CommandAction::BadArgument:
                return write(stderr, window::badArgumentText(commandLine), window::kExitBadArgument);
            case window::CommandAction::Run: break;
        }
        return window::runProgram(argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "direnc: %s\n", e.what());
    } catch (...) {
        std::fputs("direnc: unexpected error\n", stderr);
    }
    return window::kExitFailure;
}
