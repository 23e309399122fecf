/*
 * Picks the monitor under the pointer and reads its DPI and work area, falling back to system-wide
 * values when a query about that monitor fails.
 */
#include "gui/platform/win32/monitor.h"

#include <shellscalingapi.h>

namespace gui::platform::win32 {

Monitor startingMonitor() {
    POINT pointer{};
    // Without a pointer position the origin is used, which lies on the primary monitor.
    if (!GetCursorPos(&pointer)) pointer = {0, 0};
    const HMONITOR handle = MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
    Monitor monitor;
    UINT dpiX = 0;
    UINT dpiY = 0;
    // Per monitor, as the manifest declares; the system's when the
    // monitor's cannot be had.
    if (SUCCEEDED(GetDpiForMonitor(handle, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) && dpiY > 0) {
        monitor.dpi = dpiY;
    } else if (const UINT system = GetDpiForSystem(); system > 0) {
        monitor.dpi = system;
    }
    MONITORINFO info{};
    // GetMonitorInfoW fails unless cbSize holds the structure's size beforehand.
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(handle, &info)) {
        monitor.workArea = info.rcWork;
    } else if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.workArea, 0)) {
        monitor.workArea = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return monitor;
}

}  // namespace gui::platform::win32
