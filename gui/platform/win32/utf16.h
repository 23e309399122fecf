#pragma once
// Text between the layer's UTF-8 and Windows' wide (UTF-16) strings, converted
// by Windows itself. Free of <windows.h>, so the program may use it through
// gui/utf16.h.

#include <string>
#include <string_view>

namespace gui::platform::win32 {

// Bytes that are not UTF-8 become U+FFFD, as Windows replaces them.
std::wstring wideOf(std::string_view utf8);
// Empty when the text is not UTF-8 throughout: for what must be passed on
// exactly or not at all, such as a web address.
std::wstring wideOfExact(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string utf8Of(std::wstring_view wide);

}  // namespace gui::platform::win32
