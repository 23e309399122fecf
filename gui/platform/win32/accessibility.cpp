// No screen-reader support on Windows yet (it would be a UI Automation
// provider): no model is built or served here, and every key goes to the
// window.
#include "gui/platform/accessibility.h"

namespace gui::platform {

void followAccessibility(AccessibleWindows&) {}

bool accessibilityServed() { return false; }

void accessibleWindowsChanged() {}

bool offerKey(const XKeyEvent&) { return false; }

void stopAccessibility() {}

}  // namespace gui::platform
