#pragma once
// What the two screen-reader clients (msaa_client, uia_client) share: their
// start (COM, then the program's window found by its title), their failure
// report, and the texts they expect, made from the core and the window's
// layout as the program makes them.

#include <windows.h>

#include <string>
#include <string_view>

#include "core/colour_tables.h"
#include "core/evaluation.h"
#include "gui/platform/win32/utf16.h"

namespace client {

using gui::platform::win32::utf8Of;
using gui::platform::win32::wideOf;

// Prints "FAIL: what" and counts it; the exit status follows the count.
void fail(const std::string& what);
int failures();

// COM for this thread, apartment-threaded as a screen reader's UI thread is,
// for the client's life.
class ComSession {
public:
    ComSession() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComSession() { CoUninitialize(); }
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;
};

// The program's window, waited for up to 60 s; nullptr, with a failure
// counted, when none shows.
HWND findProgramWindow();

// The page tab titled `title` chosen through its MSAA default action, as a
// screen reader under Wine chooses it (Wine gives a UI Automation client no
// patterns), waited for until it shows selected; false when it could not be.
bool chooseTab(HWND hwnd, const std::wstring& title);

// Every selector of the scheme at its default colour, as the program starts.
core::SlotColours defaultColours(core::BandScheme scheme);
// A selector's accessible name: its column heading without the padding.
std::wstring headingOf(int slot);

}  // namespace client
