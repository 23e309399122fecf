// Web addresses go to the user's default browser through the shell.
#include "gui/platform/url_opener.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "gui/platform/win32/utf16.h"

namespace gui::platform {
namespace {

bool isHttps(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] - 'A' + 'a') : url[i];
        if (c != scheme[i]) return false;
    }
    // Whatever the shell would read as more than one address or a command.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"') return false;
    return true;
}

}  // namespace

bool openUrl(std::string_view url) {
    // Only web addresses: anything else the shell would open as a file or
    // start as a program.
    if (!isHttps(url)) return false;
    const std::wstring address = win32::wideOfExact(url);
    if (address.empty()) return false;
    // The shell's handlers may use COM; they expect it apartment-threaded.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) CoUninitialize();
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace gui::platform
