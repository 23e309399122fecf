#pragma once
// Sizes and points as the layer and its platform back ends exchange them.

namespace gui {

// Labels, selectors and buttons: characters × lines. Canvases and windows:
// pixels.
struct Size {
    int width = 0;
    int height = 0;
};

struct Point {
    double x = 0;
    double y = 0;
};

}  // namespace gui
