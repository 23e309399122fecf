#pragma once
// Windows only: the layer's UTF-8 texts as the wide strings Win32 takes, and
// back, for the program's own Win32 calls.

#include "gui/platform/win32/utf16.h"

namespace gui {

using platform::win32::utf8Of;
using platform::win32::wideOf;

}  // namespace gui
