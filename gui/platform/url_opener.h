#pragma once
// Opening a web address in the user's default browser: the back end's side
// of gui/web_address.h.

#include <string_view>

namespace gui::platform {

// Starts the desktop's opener with `url`, never through a shell, and returns
// at once without waiting for the browser, leaving no process behind to
// reap. False when the opener could not be started.
bool openUrl(std::string_view url);

}  // namespace gui::platform
