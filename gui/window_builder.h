#pragma once
// Turns rows of elements into widgets inside a container.

#include <string_view>

#include "gui/elements.h"
#include "gui/interp.h"
#include "gui/window_state.h"

namespace gui {

// Builds `rows` into the container at `parentPath`, one frame per row packed
// top to bottom, each row's elements packed left to right. Records every
// element in `window`. Throws Error for a setting that cannot be honoured.
void buildRows(Interp& interp, WindowState& window, std::string_view parentPath, const Rows& rows);

}  // namespace gui
