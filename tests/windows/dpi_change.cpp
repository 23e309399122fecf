// dpi_change TITLE rects
// dpi_change TITLE send DPI LEFT TOP RIGHT BOTTOM
// The program's window from another process, as Windows sees it when the
// window moves to a monitor of another scale:
//   rects: prints the window's frame, "frame LEFT TOP RIGHT BOTTOM", then
//     every visible window inside it, depth first, as "child X Y WIDTH
//     HEIGHT" from the client area's corner;
//   send: sends it WM_DPICHANGED with DPI for both axes and the rectangle
//     Windows suggests, as Windows does; exit 0 once it has answered.
// Exit 2 when there is no such window, 1 when a step fails.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cstdlib>
#include <cstring>

namespace {

int failed(const char* what) {
    std::fprintf(stderr, "dpi_change: %s failed (%lu)\n", what, GetLastError());
    return 1;
}

BOOL CALLBACK printChild(HWND child, LPARAM data) {
    if (!IsWindowVisible(child)) return TRUE;
    const HWND frame = reinterpret_cast<HWND>(data);
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, frame, reinterpret_cast<POINT*>(&rect), 2);
    std::printf("child %ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return TRUE;
}

int printRects(HWND frame) {
    RECT rect{};
    if (!GetWindowRect(frame, &rect)) return failed("GetWindowRect");
    std::printf("frame %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    EnumChildWindows(frame, printChild, reinterpret_cast<LPARAM>(frame));
    return 0;
}

// The rectangle travels as a pointer, which is the receiver's to read. It
// is written into the program's memory, and at the same address into ours
// in case the system copies it from the sender as it does for other
// messages with a rectangle.
int sendDpiChange(HWND frame, unsigned dpi, const RECT& suggested) {
    DWORD pid = 0;
    GetWindowThreadProcessId(frame, &pid);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, pid);
    if (process == nullptr) return failed("OpenProcess");
    void* there = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (there == nullptr) return failed("VirtualAllocEx");
    if (!WriteProcessMemory(process, there, &suggested, sizeof suggested, nullptr)) return failed("WriteProcessMemory");
    if (void* here = VirtualAlloc(there, sizeof suggested, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); here == there)
        std::memcpy(here, &suggested, sizeof suggested);
    DWORD_PTR answer = 0;
    const WPARAM dpis = MAKEWPARAM(dpi, dpi);
    if (!SendMessageTimeoutW(frame, WM_DPICHANGED, dpis, reinterpret_cast<LPARAM>(there), SMTO_NORMAL, 20000, &answer))
        return failed("SendMessageTimeout");
    VirtualFreeEx(process, there, 0, MEM_RELEASE);
    CloseHandle(process);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool rects = argc == 3 && std::wcscmp(argv[2], L"rects") == 0;
    const bool send = argc == 8 && std::wcscmp(argv[2], L"send") == 0;
    if (!rects && !send) {
        std::fputs("usage: dpi_change TITLE rects | TITLE send DPI LEFT TOP RIGHT BOTTOM\n", stderr);
        return 1;
    }
    const HWND frame = FindWindowW(nullptr, argv[1]);
    if (frame == nullptr) {
        std::fputs("dpi_change: no such window\n", stderr);
        return 2;
    }
    if (rects) return printRects(frame);
    const auto number = [&](int i) { return static_cast<LONG>(std::wcstol(argv[i], nullptr, 10)); };
    return sendDpiChange(frame, static_cast<unsigned>(number(3)), RECT{number(4), number(5), number(6), number(7)});
}
