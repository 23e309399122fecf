/*
 * Finds the running program's window from outside and works it through MSAA alone, without
 * touching its model. A check first waits for the window, then uses its handle to choose a tab,
 * and compares what it reads with texts and colours built from the program's own tables. Failures
 * are printed and added to one process-wide count, so a check can go on after one. The MSAA calls
 * need COM started on the calling thread.
 */
#include "tests/windows/screen_reader_client.h"

#include <oleacc.h>

#include <cstdio>

#include "window/window_layout.h"

namespace client {
namespace {
int failureCount = 0;
}  // namespace

void fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    // Flushed at once so the line is not lost if the process ends abruptly.
    std::fflush(stdout);
    ++failureCount;
}

int failures() { return failureCount; }

HWND findProgramWindow() {
    const std::wstring title = wideOf(window::kWindowTitle);
    // 600 tries with 100 ms between them make the 60 seconds.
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
    // Slots count from 1, the array from 0. A heading of spaces only gives npos, and npos + 1
    // wraps to 0, an empty name.
    const std::string_view heading = window::kHeaderBySlot.at(static_cast<std::size_t>(slot - 1));
    return wideOf(heading.substr(0, heading.find_last_not_of(' ') + 1));
}

bool chooseTab(HWND hwnd, const std::wstring& title) {
    IAccessible* client = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&client))))
        return false;
    bool done = false;
    // The tab list is the client's first child; its children the tabs.
    VARIANT first;
    VariantInit(&first);
    first.vt = VT_I4;
    first.lVal = 1;
    IDispatch* listDispatch = nullptr;
    IAccessible* list = nullptr;
    if (SUCCEEDED(client->get_accChild(first, &listDispatch)) && listDispatch != nullptr &&
        SUCCEEDED(listDispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&list)))) {
        LONG count = 0;
        list->get_accChildCount(&count);
        for (LONG i = 1; i <= count && !done; ++i) {
            VARIANT id;
            VariantInit(&id);
            id.vt = VT_I4;
            id.lVal = i;
            IDispatch* tabDispatch = nullptr;
            IAccessible* tab = nullptr;
            if (FAILED(list->get_accChild(id, &tabDispatch)) || tabDispatch == nullptr) continue;
            tabDispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&tab));
            tabDispatch->Release();
            if (tab == nullptr) continue;
            VARIANT self;
            VariantInit(&self);
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            BSTR name = nullptr;
            if (SUCCEEDED(tab->get_accName(self, &name)) && name != nullptr && title == name) {
                done = SUCCEEDED(tab->accDoDefaultAction(self));
                // The action returns before the tab has changed, so its state is polled, up to 100
                // times 100 ms.
                for (int wait = 0; done && wait < 100; ++wait) {
                    VARIANT state;
                    if (SUCCEEDED(tab->get_accState(self, &state)) && (state.lVal & STATE_SYSTEM_SELECTED) != 0) break;
                    Sleep(100);
                }
            }
            SysFreeString(name);
            tab->Release();
        }
        list->Release();
    }
    if (listDispatch != nullptr) listDispatch->Release();
    client->Release();
    // Leaves the window time to settle after the change before the caller reads it.
    Sleep(300);
    return done;
}

}  // namespace client
