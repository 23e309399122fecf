// No text is cut: the widest result lines, every header and selector and the
// footer all lie inside the 720 × 480 window, whatever font stands in for
// Arial and Helvetica.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/xvfb_server.h"
#include "tests/window/program_driver.h"
#include "window/app_settings.h"
#include "window/window_layout.h"

namespace {

using windowtest::ProgramDriver;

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

class WindowFitting : public ::testing::TestWithParam<WidestCase> {
protected:
    void SetUp() override {
        REQUIRE_XVFB();
        program_ = std::make_unique<ProgramDriver>();
        top_ = program_->topPath();
        left_ = program_->rootX(top_);
        topEdge_ = program_->rootY(top_);
        right_ = left_ + program_->width(top_);
        bottom_ = topEdge_ + program_->height(top_);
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

    // Left-aligned text, possibly wrapped at the label's wrap length.
    void expectLineVisible(const std::string& label) {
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

    std::unique_ptr<ProgramDriver> program_;
    std::string top_;
    int left_ = 0;
    int topEdge_ = 0;
    int right_ = 0;
    int bottom_ = 0;
};

TEST_P(WindowFitting, ResultLinesHeadersAndSelectorsLieInsideTheWindow) {
    const WidestCase& c = GetParam();
    const window::TabKeys& keys = window::kTabKeys.at(static_cast<std::size_t>(c.tab));
    EXPECT_EQ(right_ - left_, 720);
    EXPECT_EQ(bottom_ - topEdge_, 480);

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
