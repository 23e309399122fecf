#pragma once
// Bringing one tab up to date from the values of the last read.

#include "core/colour_tables.h"
#include "core/evaluation.h"
#include "gui/window.h"
#include "window/band_strip.h"

namespace window {

// A tab's selectors as the last read found them, evaluated once for the
// pass: its labels, strip and descriptions all take this one result.
struct TabResult {
    core::SlotColours colours;
    core::Evaluation evaluation;
};

// Reads the tab's selectors from `values` and evaluates them. The values
// must outlive the result, which borrows their colour names.
TabResult evaluateTab(const gui::Values& values, core::BandScheme scheme);

// Fills the tab's strip and puts the two result lines into its labels.
void refreshTab(gui::Window& window, core::BandScheme scheme, const TabResult& result, const Strips& strips);

// What a screen reader hears of a tab, shown or not: each of its selectors
// describes the tab's own first result line, and its strip is named by the
// chosen colours. Nothing on screen changes.
void describeTab(gui::Window& window, core::BandScheme scheme, const TabResult& result, const Strips& strips);

}  // namespace window
