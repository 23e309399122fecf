#pragma once
// What differs between desktops before the window opens: how the command
// line is read, where --help and --version are printed, and how the process
// shows it is running. One source per platform (CMake picks it).

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace window {

// The arguments after the program's name, as UTF-8. On Windows they are read
// from the UTF-16 command line, so that names beyond the ANSI code page
// arrive intact; elsewhere they are argv as given.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Writes the text of --help, --version or an error (UTF-8) to standard
// output or standard error and says whether all of it was written. On
// Windows a console gets it as UTF-16 (WriteConsoleW), so Turkish letters
// come out whatever the console's code page; a file or pipe gets the UTF-8
// bytes; a GUI program without a console of its own writes to the console it
// was started from, if any. Elsewhere it is stdio's.
bool writeText(std::FILE* stream, std::string_view text);

// A start-up failure shown where the user sees it: on Windows a message box
// (a program started from Explorer has no console for its output), with the
// plain text above and the technical reason below it. Elsewhere nothing: the
// output was written already. Returns when the user has closed the box.
void showStartupFailure(std::string_view title, std::string_view text, std::string_view reason);

// Made before any window: on Windows it gives the process the taskbar
// identity its Start-menu shortcut carries, and while it lives an installer
// can tell the program runs and wait for it to end. Elsewhere it holds
// nothing.
class RunningMarker {
public:
    RunningMarker();
    ~RunningMarker();
    RunningMarker(const RunningMarker&) = delete;
    RunningMarker& operator=(const RunningMarker&) = delete;

private:
    [[maybe_unused]] void* handle_ = nullptr;  // unused where nothing is held
};

}  // namespace window
