#pragma once
// UI Automation's structure-changed events (an element shown or hidden, a
// menu opened or closed). Raised only where uiautomationcore.dll really
// implements them: Wine's (8.0) aborts the process on the call. Looked up,
// not imported, so that no build links to a function that may not be there.

#include <windows.h>

#include <uiautomationcore.h>

namespace gui::platform::win32 {

// Whether the process runs under Wine: its ntdll exports wine_get_version.
bool underWine(HMODULE ntdll);

// Whether a structure change is raised: never under Wine, and only while a
// client listens (asking is cheap, raising is not).
constexpr bool raisesStructureEvents(bool wine, bool clientsListening) { return !wine && clientsListening; }

// UiaRaiseStructureChangedEvent from uiautomationcore.dll when a structure
// change is to be raised now; nullptr under Wine, while no client listens,
// or where it is missing.
using RaiseStructureChanged = HRESULT(WINAPI*)(IRawElementProviderSimple* provider, int change, int* runtimeId,
                                               int length);
RaiseStructureChanged structureChangeRaiser(bool clientsListening);

}  // namespace gui::platform::win32
