// Setting what is already shown does no toolkit work: a refresh ten times a
// second costs nothing while nothing changes. Every call of the widget's Tcl
// command is counted by an execution trace on it.

#include <sys/resource.h>

#include "tests/gui/gui_test_support.h"

namespace guitest {
namespace {

class GuiQuiet : public GuiTest {
protected:
    void countCallsOf(const std::string& widget) {
        call({"set", "::tkrowsTestCalls", ""});
        call({"trace", "add", "execution", widget, "enter", "lappend ::tkrowsTestCalls"});
    }
    // The trace appends two words per call: the command and "enter".
    int calls() { return std::stoi(call({"llength", call({"set", "::tkrowsTestCalls"})})) / 2; }
};

TEST_F(GuiQuiet, SameLabelTextTwiceConfiguresOnce) {
    gui::Window& w = open(sampleLayout());
    countCallsOf(w.pathOf("-L1-"));
    for (int pass = 0; pass < 10; ++pass) w.setText("-L1-", "Başlık");  // the caption it was made with
    EXPECT_EQ(calls(), 0);
    for (int pass = 0; pass < 10; ++pass) w.setText("-L1-", "4.7 K ± %5");
    EXPECT_EQ(calls(), 1);
    w.setText("-L1-", "Başlık");
    EXPECT_EQ(calls(), 2);
    EXPECT_EQ(call({w.pathOf("-L1-"), "cget", "-text"}), "Başlık");
}

TEST_F(GuiQuiet, SameFillTwiceConfiguresOnce) {
    gui::Window& w = open(sampleLayout());
    const gui::CanvasItem item = w.drawRectangle("cv", {43, 10}, {70, 80}, "darkgray");
    countCallsOf(w.pathOf("cv"));
    for (int pass = 0; pass < 10; ++pass) w.setFill("cv", item, "");  // drawn without fill
    EXPECT_EQ(calls(), 0);
    for (int pass = 0; pass < 10; ++pass) w.setFill("cv", item, "yellow");
    EXPECT_EQ(calls(), 1);
    for (int pass = 0; pass < 10; ++pass) w.setFill("cv", item, "purple");
    EXPECT_EQ(calls(), 2);
}

// A selector with the focus keeps its (never shown) text cursor still: ttk's
// blinking woke an idle loop about twice a second to redraw it.
TEST_F(GuiQuiet, FocusedSelectorLeavesAnIdleReadAsleep) {
    gui::Window& w = open(sampleLayout());
    call({"focus", "-force", w.pathOf("-S1-")});
    ASSERT_TRUE(waitUntil(toolkit(), [&] { return call({"focus"}) == w.pathOf("-S1-"); }));
    w.read(std::chrono::milliseconds(200));  // focus and drawing settle
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    const gui::ReadResult idle = w.read(std::chrono::milliseconds(2000));
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    EXPECT_EQ(idle.outcome, gui::ReadResult::Outcome::Timeout);
    // Blinking sleeps and wakes at least four times in two seconds.
    EXPECT_LE(after.ru_nvcsw - before.ru_nvcsw, 2) << "the idle read kept waking";
}

}  // namespace
}  // namespace guitest
