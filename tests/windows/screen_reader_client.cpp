#include "tests/windows/screen_reader_client.h"

#include <cstdio>

#include "window/window_layout.h"

namespace client {
namespace {
int failureCount = 0;
}  // namespace

void fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    std::fflush(stdout);
    ++failureCount;
}

int failures() { return failureCount; }

HWND findProgramWindow() {
    const std::wstring title = wideOf(window::kWindowTitle);
    for (int i = 0; i < 600; ++i) {
        if (HWND hwnd = FindWindowW(nullptr, title.c_str())) return hwnd;
        Sleep(100);
    }
    fail("no window titled " + std::string(window::kWindowTitle));
    return nullptr;
}

core::SlotColours defaultColours(core::BandScheme scheme) {
    core::SlotColours colours;
    for (const core::BandSlot& slot : core::slotsOf(scheme))
        colours.set(slot.number, core::choiceList(slot.number).defaultEntry());
    return colours;
}

std::wstring headingOf(int slot) {
    const std::string_view heading = window::kHeaderBySlot.at(static_cast<std::size_t>(slot - 1));
    return wideOf(heading.substr(0, heading.find_last_not_of(' ') + 1));
}

}  // namespace client
