// The window following the desktop's Xft.dpi while it runs, as a settings
// daemon (here `xrdb -merge`) changes it: the window, its widgets, its text
// and its strips come out as a window built at the new scale does, and go
// back when the setting goes back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/xvfb_server.h"
#include "tests/window/process_runner.h"
#include "tests/window/program_driver.h"
#include "window/window_layout.h"

namespace {

using windowtest::ProgramDriver;

// Size and place (relative to the window) of the widgets the scale reaches,
// and the strip's first band, all in screen pixels.
struct Geometry {
    std::vector<int> widgets;  // x, y, width, height of each, in kWidgetNames order
    std::vector<double> band;  // Tk's corners of the strip's first band
    int lineSpace = 0;         // of the result lines' font
    std::string firstLine;
};

const char* const kWidgetNames[] = {"window", "tab group", "strip", "first result line", "first header",
                                    "first selector", "last selector"};

Geometry measure(ProgramDriver& program) {
    const window::TabKeys& keys = window::kTabKeys.front();
    gui::Window& w = program.window();
    const std::string top = program.topPath();
    const std::string pane = program.call({w.pathOf(window::kTabGroupKey), "select"});
    const auto slots = core::slotsOf(keys.scheme);
    const std::string paths[] = {
        top,
        w.pathOf(window::kTabGroupKey),
        w.pathOf(keys.canvasKey),
        w.pathOf(keys.firstLineKey),
        program.findWidget(pane, "", window::kHeaderBySlot.at(static_cast<std::size_t>(slots.front().number - 1))),
        w.pathOf(window::selectorKey(keys.scheme, slots.front().number)),
        w.pathOf(window::selectorKey(keys.scheme, slots.back().number)),
    };
    Geometry g;
    for (const std::string& path : paths) {
        g.widgets.push_back(program.rootX(path) - program.rootX(top));
        g.widgets.push_back(program.rootY(path) - program.rootY(top));
        g.widgets.push_back(program.width(path));
        g.widgets.push_back(program.height(path));
    }
    const std::string strip = w.pathOf(keys.canvasKey);
    std::istringstream corners(program.call({strip, "coords", std::to_string(program.strips().graph4.rectangles.front())}));
    for (double v = 0; corners >> v;) g.band.push_back(v);
    const std::string line = w.pathOf(keys.firstLineKey);
    g.lineSpace = std::stoi(program.call({"font", "metrics", program.fontOf(line), "-linespace"}));
    g.firstLine = program.text(keys.firstLineKey);
    return g;
}

void expectSame(const Geometry& got, const Geometry& wanted, int tolerance) {
    ASSERT_EQ(got.widgets.size(), wanted.widgets.size());
    for (std::size_t i = 0; i < got.widgets.size(); ++i) {
        static const char* const kParts[] = {"x", "y", "width", "height"};
        EXPECT_NEAR(got.widgets[i], wanted.widgets[i], tolerance) << kWidgetNames[i / 4] << " " << kParts[i % 4];
    }
    EXPECT_EQ(got.band, wanted.band);
    EXPECT_NEAR(got.lineSpace, wanted.lineSpace, tolerance);
    EXPECT_EQ(got.firstLine, wanted.firstLine);
}

// Merges resource lines into the X server's RESOURCE_MANAGER property, as a
// desktop's settings daemon does.
void mergeResources(const std::string& lines) {
    char name[] = "/tmp/window_rescale_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    { std::ofstream(name) << lines << "\n"; }
    const windowtest::ProcessResult r = windowtest::runProcess({"xrdb", "-merge", name});
    std::remove(name);
    ASSERT_TRUE(r.finished && r.exitStatus == 0) << "xrdb: " << r.err;
}

struct DpiCase {
    const char* resources;
    double scale;
};

// Up, down to a scale in between, up beyond what the screen holds, and back
// to the start. The test's screen is 1280 × 1024: twice the window would
// not fit, so 192 DPI gives the largest quarter that does.
constexpr DpiCase kChanges[] = {
    {"Xft.dpi: 144", 1.5},
    {"Xft.dpi: 120", 1.25},
    {"Xft.dpi: 192", 1.5},
    {"Xft.dpi: 96", 1},
};

TEST(WindowRescale, TheWindowFollowsTheDesktopsXftDpiWhileItRuns) {
    REQUIRE_XVFB();
    auto program = std::make_unique<ProgramDriver>();
    program->pass();  // the first pass fills the result lines
    ASSERT_EQ(program->tk().scale(), 1);
    const Geometry atStart = measure(*program);
    ASSERT_EQ(atStart.widgets[2], 720);

    for (const DpiCase& c : kChanges) {
        SCOPED_TRACE(c.resources);
        mergeResources(c.resources);
        const int width = static_cast<int>(std::lround(720 * c.scale));
        ASSERT_TRUE(program->passUntil([&] { return program->width(program->topPath()) == width; }))
            << "the window stayed " << program->width(program->topPath()) << " pixels wide";
        program->pass();
        EXPECT_EQ(program->tk().scale(), c.scale);
        const Geometry rescaled = measure(*program);
        // The strip's size and its bands are the layer's own pixels, scaled.
        EXPECT_EQ(rescaled.widgets[3], std::lround(480 * c.scale));
        EXPECT_EQ(rescaled.widgets[10], std::lround(300 * c.scale));
        EXPECT_EQ(rescaled.widgets[11], std::lround(100 * c.scale));
        ASSERT_EQ(rescaled.band.size(), atStart.band.size());
        for (std::size_t i = 0; i < rescaled.band.size(); ++i) EXPECT_DOUBLE_EQ(rescaled.band[i], atStart.band[i] * c.scale);
        // Text grows with the scale, within a font's rounding.
        EXPECT_NEAR(rescaled.lineSpace, atStart.lineSpace * c.scale, 2);
        // Everything else as in a window built at this scale.
        {
            SCOPED_TRACE("against a window built at this scale");
            ProgramDriver fresh;
            fresh.pass();
            expectSame(rescaled, measure(fresh), 1);
        }
    }
    // Back at 96 DPI: the window it started as.
    expectSame(measure(*program), atStart, 0);
}

TEST(WindowRescale, OtherResourceChangesLeaveTheWindowAsItIs) {
    REQUIRE_XVFB();
    ProgramDriver program;
    program.pass();
    const Geometry before = measure(program);
    const double scale = program.tk().scale();
    mergeResources("Xcursor.size: 48");
    for (int i = 0; i < 5; ++i) program.pass();
    EXPECT_EQ(program.tk().scale(), scale);
    expectSame(measure(program), before, 0);
}

}  // namespace
