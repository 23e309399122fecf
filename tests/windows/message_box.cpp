// message_box TITLE SECONDS [leave]
// Waits up to SECONDS for a dialog window (a message box, an installer's
// page) whose title begins with TITLE, prints its title and the texts it
// shows as UTF-8, one a line, and presses its default button, so that a test
// can read the box and the program behind it can go on; with "leave" it
// presses nothing. Exit status 0 when a window was read, 1 when none came,
// 2 on misuse.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "gui/platform/win32/utf16.h"

namespace {

struct Search {
    const wchar_t* title;
    HWND found = nullptr;
};

BOOL CALLBACK findBox(HWND hwnd, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t className[64] = L"";
    wchar_t title[256] = L"";
    GetClassNameW(hwnd, className, 64);
    GetWindowTextW(hwnd, title, 256);
    const bool titled = std::wcsncmp(title, search->title, std::wcslen(search->title)) == 0;
    if (std::wcscmp(className, L"#32770") == 0 && titled && IsWindowVisible(hwnd)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

void printText(HWND hwnd, const char* prefix) {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    std::printf("%s%s\n", prefix, gui::platform::win32::utf8Of(text).c_str());
}

BOOL CALLBACK printStatic(HWND hwnd, LPARAM) {
    wchar_t className[64] = L"";
    GetClassNameW(hwnd, className, 64);
    if (_wcsicmp(className, L"Static") == 0) printText(hwnd, "");
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool leave = argc == 4 && std::wcscmp(argv[3], L"leave") == 0;
    if (argc != 3 && !leave) {
        std::fputs("usage: message_box TITLE SECONDS [leave]\n", stderr);
        return 2;
    }
    Search search{argv[1]};
    const ULONGLONG end = GetTickCount64() + 1000ull * static_cast<ULONGLONG>(_wtoi(argv[2]));
    while (search.found == nullptr && GetTickCount64() < end) {
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) Sleep(200);
    }
    if (search.found == nullptr) {
        std::fputs("message_box: no message box came\n", stderr);
        return 1;
    }
    Sleep(1000);  // its texts are set while it is made
    printText(search.found, "title=");
    EnumChildWindows(search.found, printStatic, 0);
    std::fflush(stdout);
    if (!leave) PostMessageW(search.found, WM_COMMAND, IDOK, 0);
    return 0;
}
