// Rectangles on a canvas: the y-up coordinate box lands on the right Tk
// pixels, and fills change through the canvas's item configuration.

#include <sstream>

#include "tests/gui/gui_test_support.h"

namespace guitest {
namespace {

// The corners a and b are in the canvas's own coordinates with y going up; the four expected
// numbers are Tk pixels with y going down, so top is smaller than bottom.
struct RectangleCase {
    const char* name;
    gui::Size pixels;
    gui::Point bottomLeft, topRight;
    gui::Point a, b;
    double left, top, right, bottom;  // expected Tk coordinates
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// RectangleCase.
void PrintTo(const RectangleCase& c, std::ostream* out) { *out << c.name; }

// In ScaledBox 30 units span 300 pixels, 10 pixels each: x 1 and 4 land on 10 and 40, y 8 on 100 -
// 80 = 20 and y 1 on 100 - 10 = 90. In OffsetBox the left edge is -100, so x 0 lands on 100, and y
// 25 lies 25 below the top edge at 50.
const RectangleCase kRectangleCases[] = {
    {"UnitBox", {300, 100}, {0, 0}, {300, 100}, {10, 10}, {40, 80}, 10, 20, 40, 90},
    {"CornersSwapped", {300, 100}, {0, 0}, {300, 100}, {40, 80}, {10, 10}, 10, 20, 40, 90},
    {"ScaledBox", {300, 100}, {0, 0}, {30, 10}, {1, 1}, {4, 8}, 10, 20, 40, 90},
    {"OffsetBox", {200, 100}, {-100, -50}, {100, 50}, {0, 0}, {50, 25}, 100, 25, 150, 50},
    {"WholeCanvas", {300, 100}, {0, 0}, {300, 100}, {0, 0}, {300, 100}, 0, 0, 300, 100},
};

class GuiCanvas : public GuiTest, public ::testing::WithParamInterface<RectangleCase> {};

// Tk answers with text. Comparing numbers leaves aside how it writes them, such as 10.0 for 10;
// reading stops at the first word that is no number.
std::vector<double> numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> out;
    for (double d; in >> d;) out.push_back(d);
    return out;
}

TEST_P(GuiCanvas, RectangleStandsAtTheMappedPixels) {
    const RectangleCase& c = GetParam();
    gui::WindowSpec layout{.title = "Tuval",
                         .rows = {{gui::Canvas{.pixels = c.pixels, .bottomLeft = c.bottomLeft,
                                               .topRight = c.topRight, .background = "lightblue",
                                               .key = "cv"}}}};
    gui::Window& w = open(layout);
    const std::string canvas = w.pathOf("cv");
    // Exactly its pixel size: no highlight ring or border around it.
    EXPECT_EQ(call({"winfo", "width", canvas}), std::to_string(c.pixels.width));
    EXPECT_EQ(call({"winfo", "height", canvas}), std::to_string(c.pixels.height));

    const gui::CanvasItem item = w.drawRectangle("cv", c.a, c.b, "darkgray");
    // The layer's item number is Tk's own, so it can be used in direct calls to the canvas.
    const std::string id = std::to_string(item);
    // Tk lists the corners as left, top, right, bottom, whichever way round a and b were given.
    EXPECT_EQ(numbers(call({canvas, "coords", id})),
              (std::vector<double>{c.left, c.top, c.right, c.bottom}));
    EXPECT_EQ(call({canvas, "itemcget", id, "-outline"}), "darkgray");
    // No fill was passed, so only the outline is drawn.
    EXPECT_EQ(call({canvas, "itemcget", id, "-fill"}), "");
}

INSTANTIATE_TEST_SUITE_P(Boxes, GuiCanvas, ::testing::ValuesIn(kRectangleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fixture of its own because these tests take no parameter, while GuiCanvas needs one.
class GuiCanvasFill : public GuiTest {};

TEST_F(GuiCanvasFill, SetFillChangesOnlyThatItemsFill) {
    gui::Window& w = open(sampleLayout());
    const std::string canvas = w.pathOf("cv");
    const gui::CanvasItem first = w.drawRectangle("cv", {43, 10}, {70, 80}, "darkgray");
    // The second rectangle starts with a fill, so a change that reached the wrong item would show.
    const gui::CanvasItem second = w.drawRectangle("cv", {73, 10}, {100, 80}, "darkgray", "red");
    EXPECT_NE(first, second);
    w.setFill("cv", first, "Gray");
    EXPECT_EQ(call({canvas, "itemcget", std::to_string(first), "-fill"}), "Gray");
    EXPECT_EQ(call({canvas, "itemcget", std::to_string(first), "-outline"}), "darkgray");
    EXPECT_EQ(call({canvas, "itemcget", std::to_string(second), "-fill"}), "red");
    // An empty color is Tk's way of saying no fill, so setFill() can also clear one.
    w.setFill("cv", second, "");
    EXPECT_EQ(call({canvas, "itemcget", std::to_string(second), "-fill"}), "");
}

}  // namespace
}  // namespace guitest
