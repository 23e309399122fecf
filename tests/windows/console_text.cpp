// console_text COMMAND_LINE
// Runs a command in a console of its own, as a command prompt's window
// would hold it, waits for it, and prints what the console then shows (its
// screen buffer's characters, read as UTF-16, written as UTF-8) and a last
// line "exit=<status>" to this program's own output. What a console shows
// is what the user reads; a redirected output would not show how the
// letters reach the console. Exit status 125 when the console or the
// command cannot be made.
#include <windows.h>

#include <cstdio>
#include <string>

#include "gui/platform/win32/utf16.h"

namespace {

int failed(HANDLE out, const char* what) {
    char line[128];
    const int n = std::snprintf(line, sizeof line, "console_text: %s failed (%lu)\n", what, GetLastError());
    DWORD written = 0;
    WriteFile(out, line, static_cast<DWORD>(n), &written, nullptr);
    return 125;
}

void writeUtf8(HANDLE out, const std::wstring& text) {
    const std::string utf8 = gui::platform::win32::utf8Of(text);
    DWORD written = 0;
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // This program's own output (a file), kept before the console changes.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc != 2) return failed(out, "usage: console_text COMMAND_LINE;");
    FreeConsole();
    if (!AllocConsole()) return failed(out, "AllocConsole");
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return failed(out, "opening CONOUT$");
    std::wstring commandLine = argv[1];
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return failed(out, "CreateProcessW");
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, 60000);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);

    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) return failed(out, "GetConsoleScreenBufferInfo");
    std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read))
            return failed(out, "ReadConsoleOutputCharacterW");
        std::wstring line = row.substr(0, read);
        while (!line.empty() && (line.back() == L' ' || line.back() == L'\0')) line.pop_back();
        writeUtf8(out, line + L"\n");
    }
    writeUtf8(out, L"exit=" + std::to_wstring(status) + L"\n");
    return 0;
}
