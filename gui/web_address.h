#pragma once
// Opening a web address in the user's default browser.

#include <string_view>

namespace gui {

// Hands `url` to the desktop's opener (xdg-open on Linux, the shell on
// Windows, which takes https addresses only) as one argument, never through
// a shell, and returns at once without waiting for the browser. Leaves no
// zombie process behind. Returns false when the opener could not be started;
// the caller may ignore it.
bool openUrl(std::string_view url);

}  // namespace gui
