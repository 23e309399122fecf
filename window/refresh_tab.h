#pragma once
// Bringing one tab up to date from the values of the last read.

#include "core/colour_tables.h"
#include "gui/window.h"
#include "window/band_strip.h"

namespace window {

// Reads the tab's selectors from `values`, evaluates them, fills the tab's
// strip and puts the two result lines into its labels.
void refreshTab(gui::Window& window, const gui::Values& values, core::BandScheme scheme, const Strips& strips);

// What a screen reader hears of a tab, shown or not: each of its selectors
// describes the tab's own first result line, and its strip is named by the
// chosen colours. Nothing on screen changes.
void describeTab(gui::Window& window, const gui::Values& values, core::BandScheme scheme, const Strips& strips);

}  // namespace window
