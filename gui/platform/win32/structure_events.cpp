/*
 * Decides whether a structure change may be raised now and supplies the function for it, keeping
 * the Wine check and the lookup for the life of the process.
 */
#include "gui/platform/win32/structure_events.h"

namespace gui::platform::win32 {

bool underWine(HMODULE ntdll) {
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

RaiseStructureChanged structureChangeRaiser(bool clientsListening) {
    static const bool wine = underWine(GetModuleHandleW(L"ntdll.dll"));
    if (!raisesStructureEvents(wine, clientsListening)) return nullptr;
    // Reached only after the check above passes, so under Wine the export is not even looked up.
    static const RaiseStructureChanged raiser = []() -> RaiseStructureChanged {
        const HMODULE uia = GetModuleHandleW(L"uiautomationcore.dll");
        if (uia == nullptr) return nullptr;
        return reinterpret_cast<RaiseStructureChanged>(
            reinterpret_cast<void*>(GetProcAddress(uia, "UiaRaiseStructureChangedEvent")));
    }();
    return raiser;
}

}  // namespace gui::platform::win32
