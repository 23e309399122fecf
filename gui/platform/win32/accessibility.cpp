// No screen-reader support on Windows yet (it would be a UI Automation
// provider); the accessible model is kept up to date all the same.
#include "gui/platform/accessibility.h"

namespace gui::a11y {

void onRead(Interp&, WindowState&) {}

void shutdown() {}

}  // namespace gui::a11y
