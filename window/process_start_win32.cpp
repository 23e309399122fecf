#include "window/process_start.h"

#include <windows.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <string_view>

#include "gui/utf16.h"
#include "window/app_settings.h"

namespace window {
namespace {

// A handle that leads to a file, a pipe or a device rather than a console.
bool leadsElsewhere(HANDLE h) {
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

bool writeBytes(HANDLE h, std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size(), 1u << 20));
        if (!WriteFile(h, text.data(), chunk, &written, nullptr) || written == 0) return false;
        text.remove_prefix(written);
    }
    return true;
}

// UTF-16 straight into the console: Turkish letters come out whatever its
// code page, which stays the user's.
bool writeConsole(HANDLE console, std::string_view text) {
    const std::wstring units = gui::wideOf(text);
    size_t done = 0;
    while (done < units.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(units.size() - done, 8192));
        if (!WriteConsoleW(console, units.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// The console of this process, or else the one it was started from (a GUI
// program has none of its own); INVALID_HANDLE_VALUE when there is none.
HANDLE startingConsole() {
    static const HANDLE console = [] {
        const auto open = [] {
            return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        };
        HANDLE h = open();
        if (h == INVALID_HANDLE_VALUE && AttachConsole(ATTACH_PARENT_PROCESS)) h = open();
        return h;
    }();
    return console;
}

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
    std::vector<std::string> words;
    int count = 0;
    wchar_t** given = CommandLineToArgvW(GetCommandLineW(), &count);
    if (given == nullptr) return words;
    for (int i = 1; i < count; ++i) words.push_back(gui::utf8Of(given[i]));
    LocalFree(given);
    return words;
}

bool writeText(std::FILE* stream, std::string_view text) {
    std::fflush(stream);
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (leadsElsewhere(handle) && GetConsoleMode(handle, &mode)) return writeConsole(handle, text);
    if (leadsElsewhere(handle)) return writeBytes(handle, text);  // a file or a pipe: UTF-8
    const HANDLE console = startingConsole();
    // Started without a console and without redirection (from Explorer):
    // there is nobody to write to.
    if (console == INVALID_HANDLE_VALUE) return true;
    return writeConsole(console, text);
}

void showStartupFailure(std::string_view title, std::string_view text, std::string_view reason) {
    std::wstring body = gui::wideOf(text);
    if (!reason.empty()) body += L"\n\n" + gui::wideOf(reason);
    // The window is the user's only sign of the failure: in front, and
    // modal to nothing (there is no other window).
    MessageBoxW(nullptr, body.c_str(), gui::wideOf(title).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

RunningMarker::RunningMarker() {
    // The taskbar groups the window with the Start-menu shortcut, which
    // carries the same ID; it must be set before the process shows anything.
    (void)SetCurrentProcessExplicitAppUserModelID(gui::wideOf(app::kAppUserModelId).c_str());
    // Named after that ID; the installer and uninstaller wait while it exists.
    handle_ = CreateMutexW(nullptr, FALSE, app::kRunningMutex);
}

RunningMarker::~RunningMarker() {
    if (handle_ != nullptr) CloseHandle(handle_);
}

}  // namespace window
