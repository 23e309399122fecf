// The built program, run as a user runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/toolkit.h"
#include "tests/support/first_frame.h"
#include "tests/support/xvfb_server.h"
#include "tests/window/process_runner.h"
#include "tests/window/program_driver.h"
#include "window/app_settings.h"
#include "window/band_strip.h"
#include "window/window_layout.h"

namespace {

using namespace std::chrono_literals;
using windowtest::EnvChange;
using windowtest::ProcessResult;
using windowtest::runProcess;

const std::string kProgram = DIRENC_EXECUTABLE;

// --- Without a display ---------------------------------------------------------

struct NoDisplayCase {
    std::string name;
    std::optional<std::string> display;
    friend std::ostream& operator<<(std::ostream& out, const NoDisplayCase& c) { return out << c.name; }
};

class ProgramWithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(ProgramWithoutDisplay, PrintsTheNoticeAndFails) {
    const ProcessResult r = runProcess({kProgram}, {EnvChange{"DISPLAY", GetParam().display}});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.out, std::string(gui::kLayerName) + " modülü yüklü degil.\n");
    EXPECT_EQ(r.out, "tkrows modülü yüklü degil.\n");
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_LT(r.exitStatus, 128) << "ended by a signal";
    EXPECT_FALSE(r.err.empty()) << "the toolkit's reason belongs on standard error";
}

INSTANTIATE_TEST_SUITE_P(Displays, ProgramWithoutDisplay,
                         ::testing::Values(NoDisplayCase{"Unset", std::nullopt},
                                           NoDisplayCase{"Unreachable", std::string(":77")}),
                         [](const auto& info) { return info.param.name; });

// --- The command line, answered before the toolkit loads ----------------------

struct CommandLineRun {
    std::string name;
    std::vector<std::string> args;
    int exitStatus;
    std::string outStart;  // standard output starts with this
    std::string err;       // standard error, whole
    friend std::ostream& operator<<(std::ostream& out, const CommandLineRun& c) { return out << c.name; }
};

class ProgramCommandLine : public ::testing::TestWithParam<CommandLineRun> {};

// DISPLAY is unset: a window or the toolkit's notice would show in the output.
TEST_P(ProgramCommandLine, AnswersWithoutADisplay) {
    const CommandLineRun& c = GetParam();
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProcessResult r = runProcess(argv, {EnvChange{"DISPLAY", std::nullopt}});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitStatus, c.exitStatus);
    EXPECT_TRUE(r.out.starts_with(c.outStart)) << r.out;
    if (c.outStart.empty()) {
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ProgramCommandLine,
    ::testing::Values(
        CommandLineRun{"Help", {"--help"}, 0, "Kullanım: direnc [SEÇENEK]\n", ""},
        CommandLineRun{"Version", {"--version"}, 0, "direnc " + std::string(app::kVersion) + "\n", ""},
        CommandLineRun{"UnknownOption", {"--renk"}, 2, "",
                       "direnc: bilinmeyen seçenek: '--renk'; seçenekler için: direnc --help\n"},
        CommandLineRun{"Operand", {"kirmizi"}, 2, "",
                       "direnc: beklenmeyen argüman: 'kirmizi'; seçenekler için: direnc --help\n"}),
    [](const auto& info) { return info.param.name; });

// --- Output that cannot be written ---------------------------------------------

struct FullOutputCase {
    std::string name;
    std::string buffering;  // stdbuf -o: L line-buffered, as on a terminal; 0 unbuffered; a size: fully buffered
    std::string option;
    friend std::ostream& operator<<(std::ostream& out, const FullOutputCase& c) { return out << c.name; }
};

class ProgramFullOutput : public ::testing::TestWithParam<FullOutputCase> {};

// /dev/full refuses every write. Whatever the buffering, the answer is lost and
// the exit status says so.
TEST_P(ProgramFullOutput, ExitsWithFailureWhenTheAnswerCannotBeWritten) {
    const FullOutputCase& c = GetParam();
    std::vector<std::string> argv{"sh", "-c", "exec \"$@\" >/dev/full", "sh", "stdbuf", "-o" + c.buffering, kProgram,
                                  c.option};
    // stdbuf preloads its library; a sanitised build must not refuse that.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = (asan != nullptr ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";
    const ProcessResult r = runProcess(argv, {EnvChange{"DISPLAY", std::nullopt}, EnvChange{"ASAN_OPTIONS", asanOptions}});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitStatus, 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Buffering, ProgramFullOutput,
    ::testing::Values(FullOutputCase{"VersionLineBuffered", "L", "--version"},
                      FullOutputCase{"VersionUnbuffered", "0", "--version"},
                      FullOutputCase{"VersionFullyBuffered", "4096", "--version"},
                      FullOutputCase{"HelpLineBuffered", "L", "--help"},
                      FullOutputCase{"HelpUnbuffered", "0", "--help"}),
    [](const auto& info) { return info.param.name; });

// --- Under Xvfb ------------------------------------------------------------------

struct Rgb {
    int r;
    int g;
    int b;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::string pixels;  // RGB, 3 bytes per pixel
    Rgb at(int x, int y) const {
        const auto i = static_cast<std::size_t>((y * width + x) * 3);
        return {static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
                static_cast<unsigned char>(pixels[i + 2])};
    }
};

std::optional<Screenshot> grab(const std::string& windowId) {
    const ProcessResult r = runProcess({"import", "-window", windowId, "-depth", "8", "ppm:-"});
    if (!r.finished || r.exitStatus != 0) return std::nullopt;
    std::istringstream in(r.out);
    std::string magic;
    int maxValue = 0;
    Screenshot shot;
    in >> magic >> shot.width >> shot.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) return std::nullopt;
    shot.pixels = r.out.substr(static_cast<std::size_t>(in.tellg()));
    if (shot.pixels.size() < static_cast<std::size_t>(shot.width * shot.height * 3)) return std::nullopt;
    return shot;
}

bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12; }

int field(const std::string& text, const std::string& name) {
    const auto at = text.find(name);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + name.size()));
}

struct Offsets {
    int stripX;
    int stripY;
    int exitX;
    int exitY;
};

// Where the strip and the Exit button stand in the window, measured on the same
// window built in this process with the same fonts.
Offsets measureOffsets() {
    Offsets offsets{};
    {
        windowtest::ProgramDriver probe;
        const std::string top = probe.topPath();
        const std::string strip = probe.window().pathOf("graph4");
        const std::string exit = probe.findWidget(top, "TButton", "Çıkış");
        if (exit.empty()) throw std::runtime_error("no Exit button");
        offsets = {probe.rootX(strip) - probe.rootX(top), probe.rootY(strip) - probe.rootY(top),
                   probe.rootX(exit) - probe.rootX(top) + probe.width(exit) / 2,
                   probe.rootY(exit) - probe.rootY(top) + probe.height(exit) / 2};
    }
    // Let the server see the probe's window go before we look for the program's.
    windowtest::sharedToolkit().call({"update"});
    return offsets;
}

// --- The window's size on screens of every kind ------------------------------

// A root window property as a window manager sets it, or a broken one.
struct RootHint {
    std::string name;
    std::string format;  // xprop's: "32c" cardinals, "8s" text
    std::string value;
};

struct Area {
    int x, y, width, height;
};

// Two monitors side by side in one X screen of 3200 x 1080 at Xft.dpi 192: a
// laptop's 1280 x 800 panel and a 1920 x 1080 monitor to its right. Below the
// panel lies a strip of screen on no monitor.
const std::vector<std::string> kPanelAndMonitor{"Panel 1280/301x800/188+0+0 screen",
                                                "Monitor 1920/510x1080/287+1280+0 none"};
const testsupport::XvfbOptions kTwoMonitors{
    .dpi = 96, .screen = "3200x1080x24", .resources = "Xft.dpi: 192\n", .monitors = kPanelAndMonitor};
const testsupport::XvfbOptions kTwoMonitorsPrimaryRight{
    .dpi = 96,
    .screen = "3200x1080x24",
    .resources = "Xft.dpi: 192\n",
    .monitors = {"Panel 1280/301x800/188+0+0 screen", "*Monitor 1920/510x1080/287+1280+0 none"}};
constexpr Area kPanel{0, 0, 1280, 800};
constexpr Area kMonitor{1280, 0, 1920, 1080};

struct ScreenRun {
    std::string name;
    testsupport::XvfbOptions screen;
    std::vector<RootHint> hints;
    int width;  // the window's size there
    int height;
    std::optional<std::pair<int, int>> pointer{};
    std::optional<Area> inside{};  // where the whole window must lie; none: the screen
    friend std::ostream& operator<<(std::ostream& out, const ScreenRun& c) { return out << c.name; }
};

class ProgramOnScreen : public ::testing::TestWithParam<ScreenRun> {};

// The window follows the DPI the desktop announces as Xft reads it, and is
// never larger than the screen, the monitor it opens on, or the part of them
// a window manager leaves. Hints a window manager set wrongly are ignored.
TEST_P(ProgramOnScreen, TakesTheScaleThatFitsTheScreen) {
    const ScreenRun& c = GetParam();
    testsupport::XvfbServer server(c.screen);
    if (!server.started()) {
        if (testsupport::runningUnderCi()) FAIL() << server.failure();
        GTEST_SKIP() << server.failure();
    }
    const std::vector<EnvChange> env{EnvChange{"DISPLAY", server.display()}};
    for (const RootHint& hint : c.hints) {
        ASSERT_EQ(runProcess({"xprop", "-root", "-f", hint.name, hint.format, "-set", hint.name, hint.value}, env)
                      .exitStatus,
                  0)
            << hint.name;
    }
    if (c.pointer) {
        ASSERT_EQ(runProcess({"xdotool", "mousemove", std::to_string(c.pointer->first), std::to_string(c.pointer->second)},
                             env)
                      .exitStatus,
                  0);
    }
    windowtest::RunningProcess program({kProgram}, env);
    ASSERT_TRUE(program.started());
    std::string id;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (id.empty() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_FALSE(program.waitFor(0ms).has_value()) << "the program ended on its own";
        const ProcessResult r = runProcess(
            {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(program.pid()), "--name", "Renk Se"},
            env, 5s);
        if (r.finished && r.exitStatus == 0) id = r.out.substr(0, r.out.find('\n'));
        if (id.empty()) program.waitFor(50ms);
    }
    ASSERT_FALSE(id.empty()) << "no window titled \"Direnç Renk Seçimi\"";
    const ProcessResult window = runProcess({"xwininfo", "-id", id}, env);
    const ProcessResult root = runProcess({"xwininfo", "-root"}, env);
    ASSERT_TRUE(window.finished && root.finished);
    EXPECT_EQ(field(window.out, "Width:"), c.width);
    EXPECT_EQ(field(window.out, "Height:"), c.height);
    const Area inside = c.inside.value_or(Area{0, 0, field(root.out, "Width:"), field(root.out, "Height:")});
    const int x = field(window.out, "Absolute upper-left X:");
    const int y = field(window.out, "Absolute upper-left Y:");
    EXPECT_GE(x, inside.x);
    EXPECT_GE(y, inside.y);
    EXPECT_LE(x + c.width, inside.x + inside.width);
    EXPECT_LE(y + c.height, inside.y + inside.height);
}

// A 1280 x 1024 screen at 192 DPI: its whole holds the window at 1.5, the
// work area of 1000 x 700 that a window manager leaves at 1.25.
const testsupport::XvfbOptions kScreenWithWorkArea{.dpi = 192, .screen = "1280x1024x24"};
const RootHint kWorkArea{"_NET_WORKAREA", "32c", "0, 0, 1000, 700"};

INSTANTIATE_TEST_SUITE_P(
    Screens, ProgramOnScreen,
    ::testing::Values(
        // Xft takes the first number of its setting, whatever follows it.
        ScreenRun{"XftDpiWithAUnit", {.screen = "2880x1920x24", .resources = "Xft.dpi: 192 dpi\n"}, {}, 1440, 960},
        ScreenRun{"XftDpiFromACrLfFile", {.screen = "2880x1920x24", .resources = "Xft.dpi: 192\r\n"}, {}, 1440, 960},
        ScreenRun{"XftDpiWithASemicolon", {.screen = "2880x1920x24", .resources = "Xft.dpi: 192;\n"}, {}, 1440, 960},
        // 400 DPI asks for scale 4; only scale 1 fits 800 x 600.
        ScreenRun{"SmallScreenOfHighDpi", {.dpi = 400, .screen = "800x600x24"}, {}, 720, 480},
        // Scale 2 asked for; the work area a panel leaves holds 1.25.
        ScreenRun{"WorkAreaOfAWindowManager", kScreenWithWorkArea, {kWorkArea}, 900, 600},
        ScreenRun{"WorkAreaOfTheSecondDesktop", kScreenWithWorkArea,
                  {{"_NET_CURRENT_DESKTOP", "32c", "1"}, {"_NET_WORKAREA", "32c", "0, 0, 1280, 1024, 0, 0, 1000, 700"}},
                  900, 600}),
    [](const auto& info) { return info.param.name; });

// Work-area hints that a window manager got wrong: the program still opens,
// sized for the whole screen.
INSTANTIATE_TEST_SUITE_P(
    BadHints, ProgramOnScreen,
    ::testing::Values(
        // One work area for every desktop, or a count of desktops that changed first.
        ScreenRun{"NoWorkAreaForTheCurrentDesktop", kScreenWithWorkArea,
                  {{"_NET_CURRENT_DESKTOP", "32c", "2"}, kWorkArea}, 1080, 720},
        // "No desktop" in a 32-bit field.
        ScreenRun{"CurrentDesktopAllOnes", kScreenWithWorkArea,
                  {{"_NET_CURRENT_DESKTOP", "32c", "4294967295"}, kWorkArea}, 1080, 720},
        ScreenRun{"ShortWorkArea", kScreenWithWorkArea, {{"_NET_WORKAREA", "32c", "0, 0, 1000"}}, 1080, 720},
        ScreenRun{"WorkAreaAsText", kScreenWithWorkArea, {{"_NET_WORKAREA", "8s", "0, 0, 1000, 700"}}, 1080, 720}),
    [](const auto& info) { return info.param.name; });

// Two monitors of different sizes at Xft.dpi 192: scale 2 fits the monitor,
// only 1.5 the panel. The window opens on the monitor under the pointer, else
// the primary one, else the smallest, and fits it.
INSTANTIATE_TEST_SUITE_P(
    TwoMonitors, ProgramOnScreen,
    ::testing::Values(
        ScreenRun{"PointerOnThePanel", kTwoMonitors, {}, 1080, 720, {{640, 400}}, kPanel},
        ScreenRun{"PointerOnTheMonitor", kTwoMonitors, {}, 1440, 960, {{2200, 500}}, kMonitor},
        ScreenRun{"PointerOnNoMonitorThePrimary", kTwoMonitorsPrimaryRight, {}, 1440, 960, {{600, 1000}}, kMonitor},
        ScreenRun{"PointerOnNoMonitorNoPrimary", kTwoMonitors, {}, 1080, 720, {{600, 1000}}, kPanel},
        // A panel on the monitor's top edge leaves 1920 x 1040 there: 1.75.
        ScreenRun{"WorkAreaOnTheMonitor", kTwoMonitors, {{"_NET_WORKAREA", "32c", "0, 40, 3200, 1040"}}, 1260, 840,
                  {{2200, 500}}, Area{1280, 40, 1920, 1040}}),
    [](const auto& info) { return info.param.name; });

// Monitors a desktop lists oddly: one narrower than the window at the
// screen's edge, one reaching past the screen, one wholly beside it. The
// window lies wholly on the screen, and on the monitor where it fits.
INSTANTIATE_TEST_SUITE_P(
    OddMonitors, ProgramOnScreen,
    ::testing::Values(
        ScreenRun{"MonitorNarrowerThanTheWindow",
                  {.screen = "1280x800x24",
                   .monitors = {"Left 640/169x800/212+0+0 screen", "Right 640/169x800/212+640+0 none"}},
                  {}, 720, 480, {{1000, 400}}},
        ScreenRun{"MonitorReachingPastTheScreen",
                  {.screen = "2000x800x24",
                   .monitors = {"Left 1000/265x800/212+0+0 screen", "*Right 1920/510x1080/287+1000+0 none"}},
                  {}, 720, 480, {{1500, 400}}, Area{1000, 0, 1000, 800}},
        ScreenRun{"MonitorBesideTheScreen",
                  {.screen = "3000x1080x24",
                   .monitors = {"Left 1000/265x1080/287+0+0 screen", "*Beside 1920/510x1080/287+3001+20 none"}},
                  {}, 720, 480}),
    [](const auto& info) { return info.param.name; });

// The first frame the window shows already has the visible tab's results:
// its strip painted in the default colours, not the bare strip the window is
// built with. Seen by another client sampling the window from its map on.
TEST(ProgramFirstFrame, ShowsTheVisibleTabRefreshed) {
    REQUIRE_XVFB();
    const Offsets offsets = measureOffsets();
    const int middle = 100 - static_cast<int>((window::kBandBottom + window::kBandTop) / 2);
    const auto bandCentre = [&](std::size_t band) {
        const window::BandSpan& span = window::kBandSpans.at(band);
        return testsupport::PixelAt{offsets.stripX + static_cast<int>((span.a + span.b) / 2), offsets.stripY + middle};
    };
    // The first band's top outline: once Tk has drawn it, the strip is drawn.
    // (The strip's own colour says nothing: the X server fills a window with
    // its background as soon as it is mapped, before Tk draws anything.)
    const int topEdge = 100 - static_cast<int>(window::kBandTop);
    const testsupport::PixelAt outline{bandCentre(0).x, offsets.stripY + topEdge};
    const std::vector<testsupport::PixelAt> points{outline, bandCentre(0), bandCentre(3)};
    testsupport::FirstFrameWatch watch;
    windowtest::RunningProcess program({kProgram});
    ASSERT_TRUE(program.started());
    const std::optional<std::vector<unsigned long>> first = watch.firstFrameShowing(points, 0xa9a9a9, 20s);
    ASSERT_TRUE(first.has_value()) << "the strip's bands never showed";
    EXPECT_EQ((*first)[1], 0xa52a2aUL) << "band 1 is not brown in the first frame";
    EXPECT_EQ((*first)[2], 0xffd700UL) << "band 4 is not gold in the first frame";
}

TEST(ProgramSmoke, OpensTheWindowPaintsTheDefaultsAndExitEndsIt) {
    REQUIRE_XVFB();
    const Offsets offsets = measureOffsets();

    windowtest::RunningProcess program({kProgram});
    ASSERT_TRUE(program.started());

    std::string id;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (id.empty() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_FALSE(program.waitFor(0ms).has_value()) << "the program ended on its own";
        const ProcessResult r =
            runProcess({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(program.pid()),
                        "--name", "Renk Se"},
                       {windowtest::kUtf8Locale}, 5s);
        if (r.finished && r.exitStatus == 0) id = r.out.substr(0, r.out.find('\n'));
        if (id.empty()) program.waitFor(50ms);
    }
    ASSERT_FALSE(id.empty()) << "no window titled \"Direnç Renk Seçimi\"";

    const ProcessResult info = runProcess({"xwininfo", "-id", id}, {windowtest::kUtf8Locale});
    ASSERT_TRUE(info.finished);
    EXPECT_NE(info.out.find("\"Direnç Renk Seçimi\""), std::string::npos) << info.out;
    EXPECT_EQ(field(info.out, "Width:"), 720);
    EXPECT_EQ(field(info.out, "Height:"), 480);
    const int originX = field(info.out, "Absolute upper-left X:");
    const int originY = field(info.out, "Absolute upper-left Y:");

    // Each 4-band rectangle, sampled across its middle just inside its top and
    // bottom edges, and the strip's own colour just outside them. The strip is
    // 100 pixels high and Tk's y grows downwards, so a band from kBandBottom
    // to kBandTop up from the bottom covers rows 100 - kBandTop to
    // 100 - kBandBottom: a strip drawn upside
    // down puts band colour above the top and background inside the bottom.
    constexpr int kStripHeight = 100;
    constexpr int kTopRow = kStripHeight - static_cast<int>(window::kBandTop);
    constexpr int kBottomRow = kStripHeight - static_cast<int>(window::kBandBottom);
    constexpr int kInset = 4;  // clear of the one-pixel outline
    const Rgb background{0xad, 0xd8, 0xe6};  // lightblue
    const std::array<Rgb, 4> bandColours{{{0xa5, 0x2a, 0x2a}, {0, 0, 0}, {0, 0, 0}, {0xff, 0xd7, 0x00}}};
    struct Sample {
        const char* where;
        int row;
        bool inside;
    };
    const std::array<Sample, 4> samples{{{"above the top edge", kTopRow - kInset, false},
                                         {"below the top edge", kTopRow + kInset, true},
                                         {"above the bottom edge", kBottomRow - kInset, true},
                                         {"below the bottom edge", kBottomRow + kInset, false}}};
    bool painted = false;
    std::string seen;
    while (!painted && std::chrono::steady_clock::now() < deadline + 10s) {
        const std::optional<Screenshot> shot = grab(id);
        if (!shot) {
            seen = "no screenshot";
            continue;
        }
        painted = true;
        seen.clear();
        for (std::size_t band = 0; band < bandColours.size(); ++band) {
            const window::BandSpan& span = window::kBandSpans.at(band);
            const int x = offsets.stripX + static_cast<int>((span.a + span.b) / 2);
            for (const Sample& sample : samples) {
                const Rgb got = shot->at(x, offsets.stripY + sample.row);
                if (near(got, sample.inside ? bandColours[band] : background)) continue;
                painted = false;
                seen += "band " + std::to_string(band + 1) + " " + sample.where + ": " + std::to_string(got.r) +
                        "," + std::to_string(got.g) + "," + std::to_string(got.b) + "; ";
            }
        }
    }
    EXPECT_TRUE(painted) << seen << "(window " << id << ", strip at " << offsets.stripX << "," << offsets.stripY
                         << ")";

    ASSERT_EQ(runProcess({"xdotool", "mousemove", "--sync", std::to_string(originX + offsets.exitX),
                          std::to_string(originY + offsets.exitY), "click", "1"})
                  .exitStatus,
              0);
    const std::optional<int> status = program.waitFor(10s);
    ASSERT_TRUE(status.has_value()) << "still running after \"Çıkış\"";
    EXPECT_EQ(*status, 0);
}

}  // namespace
