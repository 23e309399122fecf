// No text is cut: the widest result lines, every header and selector and the
// footer all lie inside the 720 × 480 window, whatever font stands in for
// Arial and Helvetica. The same tests run against screens of higher DPI (see
// CMakeLists.txt), where the window and its strips grow by the screen's scale
// and everything still fits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/xft_metrics.h"
#include "tests/support/xvfb_server.h"
#include "tests/window/program_driver.h"
#include "window/app_settings.h"
#include "window/window_layout.h"

namespace {

using windowtest::ProgramDriver;

struct ScreenCase {
    int dpi;     // what the screen reports; 0: Xvfb's own 100
    int xftDpi;  // what the desktop sets; 0: nothing
    double scale;
};

// The screens this program is run against, and the scale each must give.
constexpr ScreenCase kScreens[] = {
    {0, 0, 1},
    {120, 0, 1.25},
    {144, 0, 1.5},
    {168, 0, 1.75},
    {192, 0, 2},
    {96, 192, 2},
    // Rounds to 1: text must not be drawn at 107 while the layout stays at 96.
    {96, 107, 1},
};

double expectedScale() {
    const testsupport::XvfbOptions options = testsupport::xvfbOptionsFromEnvironment();
    for (const ScreenCase& screen : kScreens)
        if (screen.dpi == options.dpi && screen.xftDpi == options.xftDpi) return screen.scale;
    ADD_FAILURE() << "no expected scale for a screen of " << options.dpi << " DPI with Xft.dpi " << options.xftDpi;
    return 1;
}

int scaled(int pixels) { return static_cast<int>(std::lround(pixels * expectedScale())); }

std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::istringstream in(text);
    for (double v = 0; in >> v;) out.push_back(v);
    return out;
}

struct WidestCase {
    std::string name;
    int tab;
    std::vector<std::string> colours;  // band order
    friend std::ostream& operator<<(std::ostream& out, const WidestCase& c) { return out << c.name; }
};

// The longest lines each tab can show: the largest value, a two-decimal
// tolerance and, on six bands, the three-digit coefficient; or the grouped
// upper limit that ±10 gives.
const std::vector<WidestCase> kWidest{
    {"FourBands", 0, {"Beyaz", "Beyaz", "Beyaz", "Turuncu"}},
    {"FiveBandsGroupedLimit", 1, {"Beyaz", "Beyaz", "Beyaz", "Beyaz", "Gümüş"}},
    {"SixBandsTwoDecimalTolerance", 2, {"Beyaz", "Beyaz", "Beyaz", "Beyaz", "Turuncu", "Siyah"}},
    {"SixBandsGroupedLimit", 2, {"Beyaz", "Beyaz", "Beyaz", "Beyaz", "Gümüş", "Siyah"}},
};

class FittingBase {
protected:
    void open() {
        REQUIRE_XVFB();
        program_ = std::make_unique<ProgramDriver>();
        top_ = program_->topPath();
        left_ = program_->rootX(top_);
        topEdge_ = program_->rootY(top_);
        right_ = left_ + program_->width(top_);
        bottom_ = topEdge_ + program_->height(top_);
    }

    // Shows the tab and lets it be drawn.
    void showTab(int index) {
        const std::string notebook = program_->window().pathOf(window::kTabGroupKey);
        program_->call({notebook, "select", std::to_string(index)});
        const std::string page = program_->call({notebook, "select"});
        ASSERT_TRUE(program_->passUntil([&] { return program_->call({"winfo", "ismapped", page}) == "1"; }));
        program_->pass();
    }

    int measure(const std::string& widget) { return program_->textWidth(widget); }

    void expectInside(const std::string& widget, const std::string& what) {
        SCOPED_TRACE(what + " (" + widget + ")");
        ASSERT_EQ(program_->call({"winfo", "ismapped", widget}), "1");
        const int x = program_->rootX(widget);
        const int y = program_->rootY(widget);
        EXPECT_GE(x, left_);
        EXPECT_GE(y, topEdge_);
        EXPECT_LE(x + program_->width(widget), right_);
        EXPECT_LE(y + program_->height(widget), bottom_);
    }

    // Text, possibly wrapped at the label's wrap length, lies inside the window.
    void expectLineVisible(const std::string& label) {
        // A wrapped line reaches its full height only once geometry has
        // propagated up and down again.
        program_->call({"update", "idletasks"});
        SCOPED_TRACE(program_->call({label, "cget", "-text"}));
        const int textWidth = measure(label);
        const int wrap = std::stoi(program_->call({"winfo", "pixels", label, program_->call({label, "cget", "-wraplength"})}));
        const int x = program_->rootX(label);
        if (wrap <= 0 || textWidth <= wrap) {
            EXPECT_LE(x + textWidth, right_);
        } else {
            const int lineHeight = std::stoi(
                program_->call({"font", "metrics", program_->fontOf(label), "-linespace"}));
            EXPECT_LE(x + wrap, right_);
            EXPECT_GE(program_->height(label), 2 * lineHeight) << "wrapped line cut";
        }
        EXPECT_LE(program_->rootY(label) + program_->height(label), bottom_);
    }

    // The widget and every widget below it that the window shows now: pages of
    // hidden tabs and the lists that selectors drop down are left out.
    void collectShown(const std::string& path, std::vector<std::string>& out) {
        const bool notebook = program_->call({"winfo", "class", path}) == "TNotebook";
        const std::string shownPage = notebook ? program_->call({path, "select"}) : "";
        const std::string children = program_->call({"winfo", "children", path});
        const int count = std::stoi(program_->call({"llength", children}));
        for (int i = 0; i < count; ++i) {
            const std::string child = program_->call({"lindex", children, std::to_string(i)});
            if (program_->call({"winfo", "toplevel", child}) != top_) continue;
            if (notebook && child != shownPage) continue;
            out.push_back(child);
            collectShown(child, out);
        }
    }

    std::unique_ptr<ProgramDriver> program_;
    std::string top_;
    int left_ = 0;
    int topEdge_ = 0;
    int right_ = 0;
    int bottom_ = 0;
};

class WindowFitting : public FittingBase, public ::testing::TestWithParam<WidestCase> {
protected:
    void SetUp() override {
        REQUIRE_XVFB();
        open();
    }
};

TEST_P(WindowFitting, ResultLinesHeadersAndSelectorsLieInsideTheWindow) {
    const WidestCase& c = GetParam();
    const window::TabKeys& keys = window::kTabKeys.at(static_cast<std::size_t>(c.tab));
    EXPECT_EQ(right_ - left_, scaled(720));
    EXPECT_EQ(bottom_ - topEdge_, scaled(480));

    const std::string notebook = program_->window().pathOf(window::kTabGroupKey);
    program_->call({notebook, "select", std::to_string(c.tab)});
    const auto slots = core::slotsOf(keys.scheme);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        program_->setSelector(window::selectorKey(keys.scheme, slots[i].number), c.colours[i]);
    }
    ASSERT_TRUE(program_->passUntil([&] {
        return program_->text(keys.firstLineKey).find(c.colours.size() == 4 ? "99.000G" : "999.000G") !=
               std::string::npos;
    }));
    program_->pass();

    expectLineVisible(program_->window().pathOf(keys.firstLineKey));
    expectLineVisible(program_->window().pathOf(keys.secondLineKey));

    const std::string pane = program_->call({notebook, "select"});
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::string caption(window::kHeaderBySlot.at(static_cast<std::size_t>(slots[i].number - 1)));
        const std::string header = program_->findWidget(pane, "", caption);
        const std::string selector = program_->window().pathOf(window::selectorKey(keys.scheme, slots[i].number));
        ASSERT_FALSE(header.empty()) << caption;
        expectInside(header, "header " + caption);
        expectInside(selector, "selector " + std::to_string(slots[i].number));
        EXPECT_LE(measure(header), program_->width(header)) << caption;
        const int centre = program_->rootX(header) + program_->width(header) / 2;
        EXPECT_GE(centre, program_->rootX(selector)) << caption;
        EXPECT_LE(centre, program_->rootX(selector) + program_->width(selector)) << caption;
        EXPECT_LT(program_->rootY(header), program_->rootY(selector)) << caption;
    }
    expectInside(program_->window().pathOf(keys.canvasKey), "strip");
}

INSTANTIATE_TEST_SUITE_P(Widest, WindowFitting, ::testing::ValuesIn(kWidest),
                         [](const auto& info) { return info.param.name; });

class EachTabFitting : public FittingBase, public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        REQUIRE_XVFB();
        open();
    }
};

// Whatever the scale, nothing the tab shows falls outside the window, is left
// unmapped for want of room, or gets less room than it asks for; texts that
// do not wrap fit on their line.
TEST_P(EachTabFitting, EveryShownElementIsMappedInsideTheWindowAndUncut) {
    ASSERT_NO_FATAL_FAILURE(showTab(GetParam()));
    std::vector<std::string> shown;
    collectShown(top_, shown);
    ASSERT_FALSE(shown.empty());
    int texts = 0;
    for (const std::string& widget : shown) {
        const std::string cls = program_->call({"winfo", "class", widget});
        expectInside(widget, cls);
        SCOPED_TRACE(cls + " " + widget);
        if ((cls == "TLabel" || cls == "TButton") && !program_->call({widget, "cget", "-text"}).empty()) {
            ++texts;
            const std::string wrap = cls == "TLabel" ? program_->call({widget, "cget", "-wraplength"}) : "";
            if (!wrap.empty() && std::stoi(program_->call({"winfo", "pixels", widget, wrap})) > 0) {
                expectLineVisible(widget);
            } else {
                EXPECT_LE(measure(widget), program_->width(widget));
            }
        } else if (cls == "TCombobox" || cls == "Canvas") {
            EXPECT_LE(std::stoi(program_->call({"winfo", "reqwidth", widget})), program_->width(widget));
            EXPECT_LE(std::stoi(program_->call({"winfo", "reqheight", widget})), program_->height(widget));
        }
    }
    EXPECT_GT(texts, 0) << "no text found to check";
}

INSTANTIATE_TEST_SUITE_P(Tabs, EachTabFitting, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Tab" + std::to_string(info.param + 1); });

class ScaledWindow : public FittingBase, public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_XVFB();
        open();
    }
};

// The window, each strip and its bands grow by the scale; the strip keeps its
// shape because its coordinate box stays 300 × 100.
TEST_F(ScaledWindow, WindowStripsAndBandsGrowByTheScale) {
    EXPECT_DOUBLE_EQ(program_->tk().scale(), expectedScale());
    EXPECT_EQ(program_->width(top_), scaled(720));
    EXPECT_EQ(program_->height(top_), scaled(480));
    const double s = expectedScale();
    for (const window::TabKeys& keys : window::kTabKeys) {
        SCOPED_TRACE(std::string(keys.canvasKey));
        const window::BandStrip& strip = program_->strips().of(keys.scheme);
        const std::string canvas = program_->window().pathOf(keys.canvasKey);
        EXPECT_EQ(std::stoi(program_->call({canvas, "cget", "-width"})), scaled(300));
        EXPECT_EQ(std::stoi(program_->call({canvas, "cget", "-height"})), scaled(100));
        for (std::size_t band = 0; band < strip.rectangles.size(); ++band) {
            const window::BandSpan& span = window::kBandSpans.at(band);
            const std::vector<double> coords =
                numbers(program_->call({canvas, "coords", std::to_string(strip.rectangles[band])}));
            const std::vector<double> expected{span.a * s, (100 - window::kBandTop) * s, span.b * s,
                                               (100 - window::kBandBottom) * s};
            ASSERT_EQ(coords.size(), 4u);
            for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(coords[i], expected[i], 1e-9) << "band " << band + 1;
        }
    }
    ASSERT_NO_FATAL_FAILURE(showTab(2));
    const std::string canvas = program_->window().pathOf(window::kTabKeys[2].canvasKey);

    // Text too: drawn at the scale's DPI, whatever DPI the desktop announced.
    for (const char* family : {"Arial", "Helvetica"}) {
        SCOPED_TRACE(family);
        const std::optional<int> expected = testsupport::xftLineSpace(family, 72, s * 96);
        ASSERT_TRUE(expected.has_value());
        // Within a pixel: fontconfig may match the family a little differently
        // for another client; a DPI off by a tenth is off by ten pixels here.
        EXPECT_NEAR(std::stoi(program_->call({"font", "metrics", program_->call({"list", family, "72"}), "-linespace"})),
                    *expected, 1);
    }
    EXPECT_EQ(program_->width(canvas), scaled(300));
    EXPECT_EQ(program_->height(canvas), scaled(100));
}

TEST(WindowFooter, ButtonsAndLabelsAreInsideAndReadable) {
    REQUIRE_XVFB();
    ProgramDriver program;
    program.pass();
    const std::string top = program.topPath();
    const int left = program.rootX(top);
    const int right = left + program.width(top);
    const int bottom = program.rootY(top) + program.height(top);
    for (const std::string& caption : {std::string("Çıkış"), std::string("IEC 60062:2016"),
                                       std::string(app::kMakerName), std::string(app::kWebAddress)}) {
        SCOPED_TRACE(caption);
        const std::string widget = program.findWidget(top, "", caption);
        ASSERT_FALSE(widget.empty());
        const int x = program.rootX(widget);
        EXPECT_GE(x, left);
        EXPECT_LE(x + program.width(widget), right);
        EXPECT_LE(program.rootY(widget) + program.height(widget), bottom);
        EXPECT_LE(program.textWidth(widget), program.width(widget));
    }
}

}  // namespace
