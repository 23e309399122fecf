#include "window/process_start.h"

namespace window {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
    return words;
}

// A line-buffered or unbuffered stream writes inside fwrite, so its failure
// shows there and not in the flush.
bool writeText(std::FILE* stream, std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    const bool flushed = std::fflush(stream) == 0;
    return written && flushed && !std::ferror(stream);
}

void showStartupFailure(std::string_view, std::string_view, std::string_view) {}

RunningMarker::RunningMarker() = default;
RunningMarker::~RunningMarker() = default;

}  // namespace window
