#include "window/process_start.h"

#include <windows.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "window/app_settings.h"

namespace window {
namespace {

std::string utf8(const wchar_t* text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string out(static_cast<size_t>(bytes - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
    return out;
}

// A handle that already leads somewhere other than a console (a file, a pipe).
bool redirected(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_CHAR &&
           GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// The console's own code page, given back when the program ends: the
// console is the user's and outlives us.
UINT consoleCodePage = 0;

void restoreConsoleCodePage() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (consoleCodePage != 0) SetConsoleOutputCP(consoleCodePage);
}

std::wstring wide(std::string_view text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
    std::vector<std::string> words;
    int count = 0;
    wchar_t** given = CommandLineToArgvW(GetCommandLineW(), &count);
    if (given == nullptr) return words;
    for (int i = 1; i < count; ++i) words.push_back(utf8(given[i]));
    LocalFree(given);
    return words;
}

void attachStartingConsole() {
    const bool outRedirected = redirected(STD_OUTPUT_HANDLE);
    const bool errRedirected = redirected(STD_ERROR_HANDLE);
    if (outRedirected && errRedirected) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // The texts are UTF-8.
    consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(restoreConsoleCodePage);
    if (!outRedirected) (void)std::freopen("CONOUT$", "w", stdout);
    if (!errRedirected) (void)std::freopen("CONOUT$", "w", stderr);
}

void showStartupFailure(std::string_view title, std::string_view text, std::string_view reason) {
    std::wstring body = wide(text);
    if (!reason.empty()) body += L"\n\n" + wide(reason);
    // The window is the user's only sign of the failure: in front, and
    // modal to nothing (there is no other window).
    MessageBoxW(nullptr, body.c_str(), wide(title).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

RunningMarker::RunningMarker() {
    // The taskbar groups the window with the Start-menu shortcut, which
    // carries the same ID; it must be set before the process shows anything.
    (void)SetCurrentProcessExplicitAppUserModelID(wide(app::kAppUserModelId).c_str());
    // Named after that ID; the installer and uninstaller wait while it exists.
    handle_ = CreateMutexW(nullptr, FALSE, app::kRunningMutex);
}

RunningMarker::~RunningMarker() {
    if (handle_ != nullptr) CloseHandle(handle_);
}

}  // namespace window
