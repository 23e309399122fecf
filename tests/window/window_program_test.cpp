// The program's window driven in this process, one pass of its loop at a
// time, with real pointer input in Xvfb.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/xvfb_server.h"
#include "tests/support/wm_close.h"
#include "tests/window/process_runner.h"
#include "tests/window/program_driver.h"
#include "window/app_settings.h"
#include "window/window_layout.h"

namespace {

using windowtest::ProgramDriver;
using window::PassResult;

// Runs the program's window inside the test process and checks what Tk then holds: widget text,
// canvas items, focus, clipboard and the arguments given to the link opener. The fixture makes a
// new ProgramDriver for each test; a test acts on the widgets through it, calls pass() for one
// turn of the loop and compares the outcome. The result lines keep their placeholders until a pass
// refreshes their tab. Clicks and key presses may take more than one pass to arrive, so several
// tests repeat passes up to a limit.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::istringstream in(text);
    for (double v = 0; in >> v;) out.push_back(v);
    return out;
}

class WindowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_XVFB();
        program_ = std::make_unique<ProgramDriver>();
    }

    // Every test ends with no error reported by a callback.
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp ended early, and program_ is then still null.
        if (!program_) return;
        const std::vector<std::string> errors = program_->tk().takeBackgroundErrors();
        // The message is built only when the check fails, so errors.front() is not reached with an
        // empty list.
        EXPECT_TRUE(errors.empty()) << errors.size() << " errors reported, the first: " << errors.front();
    }

    // The strip keeps Tk's canvas item numbers from left to right, so band is a position counted
    // from 0 and not the number in a selector key. A band beyond the strip makes at() throw.
    std::string itemOption(const window::BandStrip& strip, std::size_t band, const char* option) {
        return program_->call({program_->window().pathOf(strip.canvasKey), "itemcget",
                               std::to_string(strip.rectangles.at(band)), option});
    }

    // Gives one entry per band, with an empty string for a band not yet filled, so a whole strip
    // can be compared at once.
    std::vector<std::string> fills(const window::BandStrip& strip) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < strip.rectangles.size(); ++i) out.push_back(itemOption(strip, i, "-fill"));
        return out;
    }

    std::unique_ptr<ProgramDriver> program_;
};

// --- The strips --------------------------------------------------------------

struct RectangleCase {
    std::string canvasKey;
    std::size_t band;  // 0 = leftmost
    // Left and right edges in canvas pixels; the test expects Tk to report the corners as a, 20,
    // b, 90.
    double a;
    double b;
};

// Tk's y axis points down: bands from 10 to 80 upwards stand 20 to 90 below
// the top of the 100-pixel strip.
const std::vector<RectangleCase> kRectangles{
    {"graph4", 0, 43, 70}, {"graph4", 1, 73, 100}, {"graph4", 2, 103, 130}, {"graph4", 3, 133, 160},
    {"graph5", 0, 43, 70}, {"graph5", 1, 73, 100}, {"graph5", 2, 103, 130}, {"graph5", 3, 133, 160},
    {"graph5", 4, 163, 196},
    {"graph6", 0, 43, 70}, {"graph6", 1, 73, 100}, {"graph6", 2, 103, 130}, {"graph6", 3, 133, 160},
    {"graph6", 4, 163, 196}, {"graph6", 5, 199, 226},
};

TEST_F(WindowProgram, StripsStandOutlinedAndEmptyUntilTheirTabIsRefreshed) {
    const window::Strips& strips = program_->strips();
    EXPECT_EQ(strips.graph4.rectangles.size(), 4u);
    EXPECT_EQ(strips.graph5.rectangles.size(), 5u);
    EXPECT_EQ(strips.graph6.rectangles.size(), 6u);
    for (const RectangleCase& c : kRectangles) {
        SCOPED_TRACE(c.canvasKey + " band " + std::to_string(c.band + 1));
        const window::BandStrip& strip = c.canvasKey == "graph4"   ? strips.graph4
                                         : c.canvasKey == "graph5" ? strips.graph5
                                                                   : strips.graph6;
        const std::string canvas = program_->window().pathOf(c.canvasKey);
        // Tk answers with left, top, right and bottom as text. The last of five bands, for
        // example, must read 163, 20, 196, 90; whole numbers like these compare exactly as
        // doubles.
        EXPECT_EQ(numbers(program_->call({canvas, "coords", std::to_string(strip.rectangles.at(c.band))})),
                  (std::vector<double>{c.a, 20, c.b, 90}));
        EXPECT_EQ(itemOption(strip, c.band, "-outline"), "darkgray");
        // In Tk an empty fill means transparent, so the strip's background shows through the
        // outline.
        EXPECT_EQ(itemOption(strip, c.band, "-fill"), "");
    }

    // The first pass refreshes only the visible tab, so the four-band strip gains colours while
    // the other two stay empty.
    ASSERT_EQ(program_->pass(), PassResult::Continue);
    EXPECT_EQ(fills(strips.graph4), (std::vector<std::string>{"brown", "black", "black", "gold"}));
    EXPECT_EQ(fills(strips.graph5), std::vector<std::string>(5, ""));
    EXPECT_EQ(fills(strips.graph6), std::vector<std::string>(6, ""));
    EXPECT_EQ(itemOption(strips.graph4, 0, "-outline"), "darkgray");
}

// --- Opening and idle passes -------------------------------------------------

TEST_F(WindowProgram, OpensOnDefaultsAndIdlePassesKeepTheSameText) {
    gui::ReadResult read;
    ASSERT_EQ(program_->pass(&read), PassResult::Continue);
    EXPECT_EQ(read.values.at("-TGRUP-"), "-BANT4-");
    const std::vector<std::pair<std::string, std::string>> defaults{
        {"-COMBO41-", "Kahve"}, {"-COMBO42-", "Siyah"}, {"-COMBO43-", "Siyah"}, {"-COMBO44-", "Altın"},
        {"-COMBO51-", "Kahve"}, {"-COMBO52-", "Siyah"}, {"-COMBO55-", "Siyah"}, {"-COMBO53-", "Siyah"},
        {"-COMBO54-", "Altın"}, {"-COMBO61-", "Kahve"}, {"-COMBO62-", "Siyah"}, {"-COMBO65-", "Siyah"},
        {"-COMBO63-", "Siyah"}, {"-COMBO64-", "Altın"}, {"-COMBO66-", "Mavi"},
    };
    // The read returns the selectors of hidden tabs too; a key it lacks makes at() throw and fails
    // the test.
    for (const auto& [key, colour] : defaults) EXPECT_EQ(read.values.at(key), colour) << key;

    // Never shown, never refreshed.
    for (const char* key : {"-YAZ51-", "-YAZ61-"}) EXPECT_EQ(program_->text(key), "Direnç değeri...");
    for (const char* key : {"-YAZ52-", "-YAZ62-"}) EXPECT_EQ(program_->text(key), "...");

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("idle pass " + std::to_string(i + 1));
        ASSERT_EQ(program_->pass(&read), PassResult::Continue);
        // A read that ends by timeout still leads to a refresh, which must give the same text each
        // time. Brown, black and black make 10 × 1 = 10 ohms, and 5 percent of that is 0.5, hence
        // 9.500R to 10.500R.
        EXPECT_EQ(read.outcome, gui::ReadResult::Outcome::Timeout);
        EXPECT_EQ(program_->text("-YAZ41-"), "Direnç değeri 10.000R, toleransı ±5.");
        EXPECT_EQ(program_->text("-YAZ42-"), "Direnç, 9.500R ile 10.500R arasındadır.");
    }
}

// --- Choosing colours --------------------------------------------------------

struct ChoiceCase {
    std::string name;
    // Also the index into window::kTabKeys, so the tabs on screen and that table must keep the
    // same order.
    int tab;                            // 0: "4 Bant"
    std::vector<std::string> colours;   // band order
    std::vector<std::string> fills;     // what the rectangles show, band order
    std::string deger1;
    std::string deger2;
    friend std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) { return out << c.name; }
};

// The expected texts can be worked out by hand. Yellow, purple and red give 47 × 100 = 4700, shown
// as 4.700K; 5 percent is 235, so the limits are 4.465K and 4.935K. Limits are shown with three
// decimals: 2.2M at 0.1 percent gives 2.1978M and 2.2022M, shown as 2.198M and 2.202M.
const std::vector<ChoiceCase> kChoices{
    {"SariMorKirmiziAltin", 0, {"Sarı", "Mor", "Kırmızı", "Altın"}, {"yellow", "purple", "red", "gold"},
     "Direnç değeri 4.700K, toleransı ±5.", "Direnç, 4.465K ile 4.935K arasındadır."},
    {"KirmiziKirmiziYesilMor", 0, {"Kırmızı", "Kırmızı", "Yeşil", "Mor"}, {"red", "red", "green", "purple"},
     "Direnç değeri 2.200M, toleransı ±0.1.", "Direnç, 2.198M ile 2.202M arasındadır."},
    // The third rectangle shows the third digit ("Gri"), not the multiplier.
    {"FiveBands", 1, {"Yeşil", "Mavi", "Gri", "Turuncu", "Turuncu"},
     {"green", "blue", "Gray", "darkorange", "darkorange"},
     "Direnç değeri 568.000K, toleransı ±0.05.", "Direnç, 567.716K ile 568.284K arasındadır."},
    {"SixBands", 2, {"Kahve", "Kırmızı", "Kahve", "Kırmızı", "Kahve", "Kahve"},
     {"brown", "red", "brown", "red", "brown", "brown"},
     "Direnç değeri 12.100K, toleransı ±1, sıcaklık katsayısı da 100ppm/°C dır.",
     "Direnç, 11.979K ile 12.221K arasındadır."},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in ::testing::Test a
// second time, since WindowProgram already derives from it.
class WindowChoice : public WindowProgram, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(WindowChoice, RealInputUpdatesBothLinesAndTheStrip) {
    const ChoiceCase& c = GetParam();
    const window::TabKeys& keys = window::kTabKeys.at(static_cast<std::size_t>(c.tab));
    ASSERT_EQ(program_->pass(), PassResult::Continue);
    // The four-band tab is visible from the start. Another tab must be selected first, and the
    // test waits until its placeholder text is gone, which shows that a pass has refreshed it.
    if (c.tab != 0) {
        program_->selectTab(c.tab);
        ASSERT_TRUE(program_->passUntil([&] { return program_->text(keys.firstLineKey) != "Direnç değeri..."; }));
    }
    const auto slots = core::slotsOf(keys.scheme);
    ASSERT_EQ(slots.size(), c.colours.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The colours are in band order, but the key is built from the slot's own number, so the
        // third colour of five goes to "-COMBO55-".
        program_->choose(window::selectorKey(keys.scheme, slots[i].number), c.colours[i]);
    }
    gui::ReadResult read;
    // One pass after the last choice must show the result of all of them together.
    ASSERT_EQ(program_->pass(&read), PassResult::Continue);
    EXPECT_EQ(read.values.at("-TGRUP-"), keys.tabKey);
    EXPECT_EQ(program_->text(keys.firstLineKey), c.deger1);
    EXPECT_EQ(program_->text(keys.secondLineKey), c.deger2);
    EXPECT_EQ(fills(program_->strips().of(keys.scheme)), c.fills);
}

// The case names become test names, which is why they are spelled without Turkish letters or
// blanks.
INSTANTIATE_TEST_SUITE_P(WorkedResults, WindowChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return info.param.name; });

// --- Tabs ----------------------------------------------------------------------

TEST_F(WindowProgram, SwitchingTabsRefreshesTheNewTabInThePassItWakesAndKeepsTheOld) {
    ASSERT_EQ(program_->pass(), PassResult::Continue);
    program_->setSelector("-COMBO41-", "Sarı");
    ASSERT_EQ(program_->pass(), PassResult::Continue);
    const std::string left = program_->text("-YAZ41-");
    // Yellow, black and black make 40 × 1 ohms. The test stops here if that is not shown, because
    // the last checks compare against this text.
    ASSERT_EQ(left, "Direnç değeri 40.000R, toleransı ±5.");

    struct Step {
        int tab;
        std::string key;
        std::string deger1;
    };
    const std::vector<Step> steps{
        {1, "-YAZ51-", "Direnç değeri 100.000R, toleransı ±5."},
        {2, "-YAZ61-", "Direnç değeri 100.000R, toleransı ±5, sıcaklık katsayısı da 10ppm/°C dır."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("tab " + std::to_string(step.tab));
        program_->selectTab(step.tab);
        gui::ReadResult read;
        bool switched = false;
        // Passes that end by timeout may come before the tab event, so up to 50 are allowed. The
        // loop stops at the pass that reports the event, and the text is checked with no further
        // pass, so that same pass must have refreshed the new tab.
        for (int i = 0; i < 50 && !switched; ++i) {
            ASSERT_EQ(program_->pass(&read), PassResult::Continue);
            switched = read.outcome == gui::ReadResult::Outcome::Event && read.event == "-TGRUP-";
        }
        ASSERT_TRUE(switched);
        EXPECT_EQ(program_->text(step.key), step.deger1);
    }
    // A tab that is left keeps its last result, strip included.
    program_->setSelector("-COMBO41-", "Mor");
    // The six-band tab is visible now. Purple would turn the four-band result into 70 ohms if this
    // pass refreshed the hidden tab, so the old text and the yellow first band must remain.
    ASSERT_EQ(program_->pass(), PassResult::Continue);
    EXPECT_EQ(program_->text("-YAZ41-"), left);
    EXPECT_EQ(fills(program_->strips().graph4).front(), "yellow");
}

// --- Leaving -----------------------------------------------------------------

struct LeaveCase {
    std::string name;
    bool exitButton;  // else the title-bar close control
    friend std::ostream& operator<<(std::ostream& out, const LeaveCase& c) { return out << c.name; }
};

class WindowLeaving : public WindowProgram, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(WindowLeaving, EndsTheLoopInThatPassWithoutAnotherRefresh) {
    ASSERT_EQ(program_->pass(), PassResult::Continue);
    if (GetParam().exitButton) {
        // The Exit button has no key, so it is looked up by its Tk class and caption.
        const std::string button = program_->findWidget(program_->topPath(), "TButton", "Çıkış");
        ASSERT_FALSE(button.empty());
        program_->clickWidget(button);
    } else {
        const std::string frame = program_->call({"wm", "frame", program_->topPath()});
        std::string why;
        // Tk gives the frame's window id as hexadecimal text; base 0 lets std::stoul accept the 0x
        // prefix.
        ASSERT_TRUE(testsupport::sendDeleteWindow(std::stoul(frame, nullptr, 0), why)) << why;
    }
    // Idle passes refresh; the one that leaves must not.
    PassResult result = PassResult::Continue;
    for (int i = 0; i < 50 && result == PassResult::Continue; ++i) {
        // The marker is written again before each pass because a pass that continues overwrites
        // it. If it survives the last pass, that pass did not refresh.
        program_->window().setText("-YAZ41-", "marker");
        result = program_->pass();
    }
    ASSERT_EQ(result, PassResult::Leave);
    // Once the window is closed its label can no longer be read, so the marker is checked only
    // while the window still exists.
    if (!program_->window().closed()) {
        EXPECT_EQ(program_->text("-YAZ41-"), "marker");
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowLeaving,
                         ::testing::Values(LeaveCase{"ExitButton", true}, LeaveCase{"CloseControl", false}),
                         [](const auto& info) { return info.param.name; });

// --- The link ----------------------------------------------------------------

// A stand-in opener first on PATH that writes its argument count and arguments.
class StandInOpener {
public:
    StandInOpener() {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("direnc-opener-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const auto script = dir_ / "xdg-open";
        // The script writes to argv.tmp and then renames it to argv. A test that waits for argv to
        // exist therefore never reads a half-written record.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (dir_ / "argv.tmp").string()
                              << "\"\nmv \"" << (dir_ / "argv.tmp").string() << "\" \"" << record().string()
                              << "\"\n";
        // The script needs the execute permission to be found and started through PATH.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        // The value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        savedPath_ = path ? path : "";
        // The window runs in this process, so a command it starts inherits this PATH and finds the
        // script before any installed xdg-open.
        setenv("PATH", (dir_.string() + ":" + savedPath_).c_str(), 1);
    }
    ~StandInOpener() {
        setenv("PATH", savedPath_.c_str(), 1);
        std::error_code ignored;
        // This overload reports a failed removal through the error code, so the destructor does
        // not throw for it.
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path record() const { return dir_ / "argv"; }

private:
    std::filesystem::path dir_;
    std::string savedPath_;
};

TEST_F(WindowProgram, LinkOpensTheShownAddressAndThePassStillRefreshes) {
    // Must exist before the click, since the opener is looked up when the link is followed; PATH
    // is put back when the test ends.
    StandInOpener opener;
    ASSERT_EQ(program_->pass(), PassResult::Continue);
    program_->clickWidget(program_->window().pathOf("-BTNURL-"));

    gui::ReadResult read;
    bool linked = false;
    for (int i = 0; i < 50 && !linked; ++i) {
        // Idle passes overwrite the marker as well, so it is set anew each time. Only the pass
        // that reports the link event decides the check below.
        program_->window().setText("-YAZ41-", "marker");
        ASSERT_EQ(program_->pass(&read), PassResult::Continue);
        linked = read.outcome == gui::ReadResult::Outcome::Event && read.event == "-BTNURL-";
    }
    ASSERT_TRUE(linked);
    EXPECT_EQ(program_->text("-YAZ41-"), "Direnç değeri 10.000R, toleransı ±5.") << "the link's pass did not refresh";

    // The opener runs as a separate process and may finish after the pass that started it, so
    // passes go on until its record appears.
    ASSERT_TRUE(program_->passUntil([&] { return std::filesystem::exists(opener.record()); }));
    std::ifstream in(opener.record());
    std::stringstream recorded;
    recorded << in.rdbuf();
    // The count of 1 shows that the address arrived as a single argument.
    EXPECT_EQ(recorded.str(), "1\n" + std::string(app::kWebAddress) + "\n");
}

}  // namespace

// --- The keyboard ------------------------------------------------------------

TEST_F(WindowProgram, KeyboardReachesTheSelectorsAndSwitchesTabs) {
    ASSERT_EQ(program_->pass(), PassResult::Continue);
    gui::Window& w = program_->window();
    const auto press = [](const char* key) {
        // xdotool sends the key through the X server, so it reaches whichever window has the
        // keyboard focus, as a user's key press would.
        const windowtest::ProcessResult r = windowtest::runProcess({"xdotool", "key", key});
        return r.finished && r.exitStatus == 0;
    };
    const auto focusAfter = [&](const char* key, const std::string& expected) {
        // A failed ASSERT inside a lambda leaves only the lambda, so the test itself goes on with
        // its next step.
        ASSERT_TRUE(press(key)) << "xdotool is needed";
        EXPECT_TRUE(program_->passUntil([&] { return program_->call({"focus"}) == expected; }))
            << key << " left the focus on " << program_->call({"focus"});
    };

    // Real keys go to the window that holds the X focus. The force option claims it even when the
    // application does not have it yet, and the next line waits until Tk confirms it.
    program_->call({"focus", "-force", w.pathOf("-COMBO41-")});
    ASSERT_TRUE(program_->passUntil([&] { return program_->call({"focus"}) == w.pathOf("-COMBO41-"); }));
    focusAfter("Tab", w.pathOf("-COMBO42-"));
    focusAfter("Tab", w.pathOf("-COMBO43-"));

    // Ctrl+Tab shows the next tab, and the pass it wakes refreshes that tab.
    ASSERT_TRUE(press("ctrl+Tab"));
    EXPECT_TRUE(program_->passUntil([&] { return program_->text("-YAZ51-") == "Direnç değeri 100.000R, toleransı ±5."; }));
}

TEST_F(WindowProgram, CtrlCCopiesTheLinesAsThatPassShowsThem) {
    ASSERT_EQ(program_->pass(), PassResult::Continue);
    gui::Window& w = program_->window();
    const std::string before = program_->text("-YAZ41-") + "\n" + program_->text("-YAZ42-");
    // A new colour that no pass has shown yet, then the key: the pass that
    // reads the key must show the new result and copy exactly that.
    program_->call({w.pathOf("-COMBO41-"), "set", "Kırmızı"});
    program_->call({"focus", "-force", w.pathOf("-COMBO41-")});
    // Lets Tk handle the pending focus change before the key is sent.
    program_->call({"update"});
    ASSERT_EQ(windowtest::runProcess({"xdotool", "key", "ctrl+c"}).exitStatus, 0) << "xdotool is needed";
    gui::ReadResult seen;
    // The time limit makes a lost key press fail at the assertion after the loop instead of
    // repeating passes for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        ASSERT_EQ(program_->pass(&seen), PassResult::Continue);
    } while (seen.event != window::kCopyEvent && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(seen.event, window::kCopyEvent);
    // Read with no pass in between, so this is the text shown by the very pass that handled the
    // key.
    const std::string shown = program_->text("-YAZ41-") + "\n" + program_->text("-YAZ42-");
    // Red makes 20 ohms where brown made 10. Without this check, a copy of the old, unrefreshed
    // text would pass as well.
    EXPECT_NE(shown, before);
    // The clipboard must hold both lines joined by one line break, with none at the end.
    EXPECT_EQ(program_->call({"clipboard", "get"}), shown);
}
