#pragma once
// The accessibility plugins are shared modules next to the program (in the
// build tree) or in its private library folder (installed).

#include <string>

namespace gui::platform {

// Loads the module and returns the address of `entry`, or nullptr with the
// reason in `error`. A loaded module stays loaded.
void* loadPluginEntry(const char* module, const char* entry, std::string& error);

}  // namespace gui::platform
