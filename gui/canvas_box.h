#pragma once
// A canvas's own coordinate box, y growing upwards, mapped onto Tk's pixels,
// where y grows downwards from the top edge.

#include "gui/elements.h"

namespace gui {

struct CanvasBox {
    Size pixels;
    Point bottomLeft;
    Point topRight;
};

// The only place where box coordinates turn into Tk canvas coordinates.
constexpr Point toTkPixels(const CanvasBox& box, Point p) {
    const double xScale = box.pixels.width / (box.topRight.x - box.bottomLeft.x);
    const double yScale = box.pixels.height / (box.topRight.y - box.bottomLeft.y);
    return {(p.x - box.bottomLeft.x) * xScale, box.pixels.height - (p.y - box.bottomLeft.y) * yScale};
}

// A rectangle between two corners of the box, as Tk's canvas takes it: left,
// top, right, bottom.
struct TkRectangle {
    double left;
    double top;
    double right;
    double bottom;
};

constexpr TkRectangle toTkRectangle(const CanvasBox& box, Point a, Point b) {
    const Point p = toTkPixels(box, a);
    const Point q = toTkPixels(box, b);
    return {p.x < q.x ? p.x : q.x, p.y < q.y ? p.y : q.y, p.x < q.x ? q.x : p.x, p.y < q.y ? q.y : p.y};
}

static_assert(toTkPixels({{300, 100}, {0, 0}, {300, 100}}, {10, 80}).y == 20);
static_assert(toTkPixels({{300, 100}, {0, 0}, {300, 100}}, {40, 10}).y == 90);

}  // namespace gui
