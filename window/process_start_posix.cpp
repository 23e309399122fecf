#include "window/process_start.h"

namespace window {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    return words;
}

void attachStartingConsole() {}

void showStartupFailure(std::string_view, std::string_view, std::string_view) {}

RunningMarker::RunningMarker() = default;
RunningMarker::~RunningMarker() = default;

}  // namespace window
