#pragma once
// Bringing one tab up to date from the values of the last read.

#include "core/colour_tables.h"
#include "gui/window.h"
#include "window/band_strip.h"

namespace window {

// Reads the tab's selectors from `values`, evaluates them, fills the tab's
// strip and puts the two result lines into its labels.
void refreshTab(gui::Window& window, const gui::Values& values, core::BandScheme scheme, const Strips& strips);

}  // namespace window
