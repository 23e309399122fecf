/*
 * Converts between UTF-8 and UTF-16 with two Windows calls per string, one that measures and one
 * that fills a buffer of that size. Empty input and a failed conversion both come back as an empty
 * string.
 */
#include "gui/platform/win32/utf16.h"

#include <windows.h>

namespace gui::platform::win32 {
namespace {

std::wstring convert(std::string_view utf8, DWORD flags) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // The length is given, so no terminator is needed or counted: the three bytes of a euro sign
    // give n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, flags, utf8.data(), size, out.data(), n);
    return out;
}

}  // namespace

std::wstring wideOf(std::string_view utf8) { return convert(utf8, 0); }

// The flag makes the measuring call return 0 on malformed bytes.
std::wstring wideOfExact(std::string_view utf8) { return convert(utf8, MB_ERR_INVALID_CHARS); }

std::string utf8Of(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace gui::platform::win32
