// Reading events from a real window: time-out, selector and tab changes,
// buttons, canvas clicks, typing, and the two ways a window can go away.

#include <cstdlib>

#include "tests/gui/gui_test_support.h"
#include "tests/support/wm_close.h"

namespace guitest {
namespace {

using namespace std::chrono_literals;
using Outcome = gui::ReadResult::Outcome;

class GuiRead : public GuiTest {};

// A close request that arrives while the window is still being made (here:
// the moment it is mapped) is not lost with the events creation makes itself.
// Several windows, since the request may also come after creation is done.
TEST_F(GuiRead, CloseRequestedAsTheWindowAppearsIsKept) {
    for (int attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        testsupport::CloseOnMap closer;
        gui::Window& w = open(sampleLayout());
        ASSERT_TRUE(closer.waitUntilSent(5s)) << "no window was mapped";
        gui::ReadResult r;
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        do {
            r = w.read(100ms);
        } while (r.outcome == Outcome::Timeout && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(r.outcome, Outcome::Closed);
    }
}

TEST_F(GuiRead, ReadWithNoInputTimesOutWithInitialValues) {
    gui::Window& w = open(sampleLayout());
    const auto start = std::chrono::steady_clock::now();
    const gui::ReadResult r = w.read(100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
    EXPECT_EQ(r.outcome, Outcome::Timeout);
    EXPECT_EQ(r.event, gui::kTimeoutEvent);
    // The tab group's first change, queued while the window was made, is not
    // an event of the user's.
    using Entry = std::pair<std::string, std::string>;
    EXPECT_EQ(r.values.all(), (std::vector<Entry>{{"-TG-", "-T1-"}, {"-S1-", "Kahve"}, {"-S2-", "Siyah"}}));
}

TEST_F(GuiRead, SelectorChoiceEndsTheReadWithItsKeyAndNewValue) {
    gui::Window& w = open(sampleLayout());
    const std::string combo = w.pathOf("-S1-");
    call({combo, "current", "2"});
    call({"event", "generate", combo, "<<ComboboxSelected>>"});
    const gui::ReadResult r = w.read(2000ms);
    EXPECT_EQ(r.outcome, Outcome::Event);
    EXPECT_EQ(r.event, "-S1-");
    EXPECT_EQ(r.values.at("-S1-"), "Kırmızı");
    EXPECT_EQ(r.values.at("-S2-"), "Siyah");
}

TEST_F(GuiRead, EventsQueuedTogetherAreReadOneAfterAnother) {
    gui::Window& w = open(sampleLayout());
    // Queued behind each other rather than delivered at once: the second must
    // not wait in the queue once the first has ended a read.
    const std::string combo = w.pathOf("-S1-");
    call({"event", "generate", combo, "<<ComboboxSelected>>", "-when", "tail"});
    call({"event", "generate", combo, "<<ComboboxSelected>>", "-when", "tail"});
    for (int i = 0; i < 2; ++i) {
        const gui::ReadResult r = w.read(2000ms);
        EXPECT_EQ(r.outcome, Outcome::Event) << "read " << i + 1;
        EXPECT_EQ(r.event, "-S1-") << "read " << i + 1;
    }
    EXPECT_EQ(w.read(0ms).outcome, Outcome::Timeout);
}

TEST_F(GuiRead, ValuesFollowTheWidgetEvenWithoutAnEvent) {
    gui::Window& w = open(sampleLayout());
    call({w.pathOf("-S2-"), "set", "Turuncu"});
    const gui::ReadResult r = w.read(0ms);
    EXPECT_EQ(r.outcome, Outcome::Timeout);
    EXPECT_EQ(r.values.at("-S2-"), "Turuncu");
}

TEST_F(GuiRead, TypingIntoASelectorChangesNothing) {
    gui::Window& w = open(sampleLayout());
    // A plain entry beside it proves that typed keys do reach the window.
    const std::string entry = w.pathOf("-L2-") + "probe";
    call({"ttk::entry", entry});
    call({"pack", entry});
    const std::string combo = w.pathOf("-S1-");
    call({"focus", "-force", combo});
    ASSERT_TRUE(waitUntil(toolkit(), [&] { return call({"focus"}) == combo; }));
    ASSERT_EQ(runTool({"xdotool", "type", "--delay", "1", "xyz"}), 0) << "xdotool is needed";
    call({"focus", "-force", entry});
    ASSERT_TRUE(waitUntil(toolkit(), [&] { return call({"focus"}) == entry; }));
    ASSERT_EQ(runTool({"xdotool", "type", "--delay", "1", "q"}), 0);
    ASSERT_TRUE(waitUntil(toolkit(), [&] { return call({entry, "get"}) == "q"; }))
        << "typed keys never arrived";

    EXPECT_EQ(call({combo, "get"}), "Kahve");
    const gui::ReadResult r = w.read(0ms);
    EXPECT_EQ(r.outcome, Outcome::Timeout);
    EXPECT_EQ(r.values.at("-S1-"), "Kahve");
}

// Finds the middle of tab `index` along the notebook's tab row by asking Tk.
std::pair<int, int> tabPoint(gui::Toolkit& tk, const std::string& notebook, int index) {
    const int width = std::atoi(tk.call({"winfo", "width", notebook}).c_str());
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x) {
        if (tk.call({notebook, "identify", "tab", std::to_string(x), "8"}) == std::to_string(index)) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {(first + last) / 2, 8};
}

TEST_F(GuiRead, ClickOnAnotherTabReturnsTheGroupKeyAndTheTabKey) {
    gui::Window& w = open(sampleLayout());
    const std::string notebook = w.pathOf("-TG-");
    const auto [x, y] = tabPoint(toolkit(), notebook, 1);
    ASSERT_GT(x, 0) << "second tab not found on screen";
    ASSERT_TRUE(clickInside(notebook, x, y));
    const gui::ReadResult r = w.read(3000ms);
    EXPECT_EQ(r.outcome, Outcome::Event);
    EXPECT_EQ(r.event, "-TG-");
    EXPECT_EQ(r.values.at("-TG-"), "-T2-");
    // Back by the program's own hand: the value follows as well.
    call({notebook, "select", "0"});
    const gui::ReadResult back = w.read(3000ms);
    EXPECT_EQ(back.event, "-TG-");
    EXPECT_EQ(back.values.at("-TG-"), "-T1-");
}

TEST_F(GuiRead, ClickOnCanvasReturnsItsKey) {
    gui::Window& w = open(sampleLayout());
    ASSERT_TRUE(clickInside(w.pathOf("cv"), 50, 50));
    const gui::ReadResult r = w.read(3000ms);
    EXPECT_EQ(r.outcome, Outcome::Event);
    EXPECT_EQ(r.event, "cv");
}

TEST_F(GuiRead, ButtonsSendKeyOrCaptionAndQueuedEventsComeOldestFirst) {
    gui::Window& w = open(sampleLayout());
    EXPECT_FALSE(w.has("Çıkış"));  // a button without a key cannot be found
    const std::string row = call({"winfo", "parent", w.pathOf("-BTN-")});
    const std::string buttons = call({"winfo", "children", row});
    const std::string exitButton = buttons.substr(0, buttons.find(' '));
    // Both pressed before reading: the first read returns the first press.
    call({w.pathOf("-BTN-"), "invoke"});
    call({exitButton, "invoke"});
    EXPECT_EQ(w.read(0ms).event, "-BTN-");
    EXPECT_EQ(w.read(0ms).event, "Çıkış");
    EXPECT_EQ(w.read(0ms).outcome, Outcome::Timeout);
}

TEST_F(GuiRead, WindowManagerCloseRequestReturnsClosed) {
    gui::Window& w = open(sampleLayout());
    const std::string wrapper = call({"wm", "frame", call({"winfo", "toplevel", w.pathOf("-TG-")})});
    std::string why;
    ASSERT_TRUE(testsupport::sendDeleteWindow(std::strtoul(wrapper.c_str(), nullptr, 0), why)) << why;
    const gui::ReadResult r = w.read(3000ms);
    EXPECT_EQ(r.outcome, Outcome::Closed);
    EXPECT_TRUE(r.event.empty());
    EXPECT_EQ(r.values.at("-S1-"), "Kahve");
    // The request only asks; the window stays until the program closes it,
    // and every further read says Closed.
    EXPECT_FALSE(w.closed());
    EXPECT_EQ(w.read(0ms).outcome, Outcome::Closed);
    w.close();
    EXPECT_TRUE(w.closed());
    w.close();
    EXPECT_THROW(w.read(0ms), gui::Error);
}

TEST_F(GuiRead, WindowDestroyedBehindOurBackReadsAsClosed) {
    gui::Window& w = open(sampleLayout());
    call({"destroy", call({"winfo", "toplevel", w.pathOf("-L1-")})});
    EXPECT_EQ(w.read(1000ms).outcome, Outcome::Closed);
    EXPECT_TRUE(w.closed());
    EXPECT_THROW(w.setText("-L1-", "x"), gui::Error);
}

TEST_F(GuiRead, CallbackErrorsAreRecordedNotShown) {
    gui::Window& w = open(sampleLayout());
    call({"after", "0", "error", "boom"});
    EXPECT_EQ(w.read(100ms).outcome, Outcome::Timeout);
    const auto errors = toolkit().takeBackgroundErrors();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors.front(), "in a Tcl callback: boom");
    EXPECT_EQ(call({"winfo", "exists", ".bgerrorDialog"}), "0");
}

// A callback that fails on every event keeps only the latest errors.
TEST_F(GuiRead, CallbackErrorsKeptAreBounded) {
    gui::Window& w = open(sampleLayout());
    for (int i = 0; i < 150; ++i) call({"after", "0", "error", "boom" + std::to_string(i)});
    EXPECT_EQ(w.read(200ms).outcome, Outcome::Timeout);
    const auto errors = toolkit().takeBackgroundErrors();
    ASSERT_EQ(errors.size(), 100U);
    EXPECT_EQ(errors.front(), "in a Tcl callback: boom50");
    EXPECT_EQ(errors.back(), "in a Tcl callback: boom149");
}

}  // namespace
}  // namespace guitest
