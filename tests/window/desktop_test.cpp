// The built program under a real window manager on a private Xvfb, looked at
// and driven from outside as the desktop and a user do: its window's class,
// icon, process and title as another client reads them, the keys and the
// result lines' menu through real input, and the clipboard read back by xclip.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/evaluation.h"
#include "tests/support/window_manager.h"
#include "tests/support/x_properties.h"
#include "tests/support/xvfb_server.h"
#include "tests/window/process_runner.h"
#include "tests/window/program_driver.h"
#include "window/window_icons.h"
#include "window/window_layout.h"

namespace {

using namespace std::chrono_literals;
using windowtest::ProcessResult;
using windowtest::RunningProcess;
using windowtest::runProcess;

const std::string kProgram = DIRENC_EXECUTABLE;
const std::string kTitle = "Direnç Renk Seçimi";

int field(const std::string& text, const std::string& name) {
    const auto at = text.find(name);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + name.size()));
}

// The two lines a tab shows for its default colours, one per line.
std::string defaultResult(core::BandScheme scheme) {
    core::SlotColours colours;
    for (const core::BandSlot& slot : core::slotsOf(scheme)) colours.set(slot.number, slot.choices->defaultEntry());
    const core::Evaluation evaluation = core::evaluateBands(scheme, colours);
    return evaluation.lines.deger1 + "\n" + evaluation.lines.deger2;
}

bool tool(const std::vector<std::string>& argv, std::string* out = nullptr) {
    const ProcessResult r = runProcess(argv, {windowtest::kUtf8Locale}, 10s);
    if (out != nullptr) *out = r.out;
    return r.finished && r.exitStatus == 0;
}

// The program, started and found on screen by its title, as a user's tools
// find it.
class DesktopProgram : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_XVFB();
        REQUIRE_WINDOW_MANAGER();
        program_ = std::make_unique<RunningProcess>(std::vector<std::string>{kProgram});
        ASSERT_TRUE(program_->started());
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (id_.empty() && std::chrono::steady_clock::now() < deadline) {
            ASSERT_FALSE(program_->waitFor(0ms).has_value()) << "the program ended on its own";
            std::string found;
            if (tool({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(program_->pid()), "--name",
                          kTitle},
                         &found))
                id_ = found.substr(0, found.find('\n'));
            if (id_.empty()) program_->waitFor(50ms);
        }
        ASSERT_FALSE(id_.empty()) << "xdotool finds no window named \"" << kTitle << "\"";
    }

    // Keys as a user types them, into the activated window.
    void type(const std::vector<std::string>& keys) {
        ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", id_}));
        // As fast as the keys can go: a key must not overtake what the one
        // before it did.
        std::vector<std::string> argv{"xdotool", "key", "--delay", "1"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        ASSERT_TRUE(tool(argv));
    }

    // What another client pastes, once it is `expected` or the deadline passed.
    std::string clipboardOnceItIs(const std::string& expected) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        do {
            if (!tool({"xclip", "-o", "-selection", "clipboard"}, &text)) text.clear();
            if (text == expected) break;
            program_->waitFor(50ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return text;
    }

    std::unique_ptr<RunningProcess> program_;
    std::string id_;
};

TEST_F(DesktopProgram, CarriesItsClassIconProcessAndTitleForOtherClients) {
    std::vector<testsupport::IconSize> expectedIcons;
    for (int size : window::kIconSizes)
        expectedIcons.push_back({static_cast<unsigned long>(size), static_cast<unsigned long>(size)});

    // The icon follows a few milliseconds after the window shows; until then
    // openbox puts a default icon of its own on a window that has none.
    testsupport::WindowProperties seen;
    std::string why;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do {
        ASSERT_TRUE(testsupport::readWindowProperties(std::stoul(id_), seen, why)) << why;
        if (seen.icons != expectedIcons) program_->waitFor(20ms);
    } while (seen.icons != expectedIcons && std::chrono::steady_clock::now() < deadline);

    EXPECT_EQ(seen.instance, "direnc");
    EXPECT_EQ(seen.className, "Direnc");
    EXPECT_EQ(seen.icons, expectedIcons);
    EXPECT_TRUE(seen.iconsWellFormed);
    ASSERT_EQ(expectedIcons.size(), 6u);

    ASSERT_TRUE(seen.pid.has_value()) << "no _NET_WM_PID";
    EXPECT_EQ(*seen.pid, static_cast<unsigned long>(program_->pid()));
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(host, HOST_NAME_MAX), 0);
    EXPECT_EQ(seen.clientMachine, host) << "_NET_WM_PID means nothing without WM_CLIENT_MACHINE";

    // "ç" fits Latin-1, so WM_NAME is a Latin-1 STRING that decodes to the title.
    EXPECT_EQ(seen.wmNameType, "STRING");
    EXPECT_EQ(seen.title, kTitle);
    EXPECT_EQ(seen.netWmName, kTitle);
}

struct LeavingCase {
    std::string name;
    std::vector<std::string> keys;  // empty: the window manager's close
    friend std::ostream& operator<<(std::ostream& out, const LeavingCase& c) { return out << c.name; }
};

class DesktopLeaving : public DesktopProgram, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(DesktopLeaving, EndsTheProgramWithStatusZero) {
    if (GetParam().keys.empty()) {
        ASSERT_TRUE(tool({"wmctrl", "-i", "-c", id_}));
    } else {
        type(GetParam().keys);
    }
    const std::optional<int> status = program_->waitFor(10s);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DesktopLeaving,
    ::testing::Values(LeavingCase{"CtrlQ", {"ctrl+q"}}, LeavingCase{"CtrlW", {"ctrl+w"}},
                      // Caps Lock turns the key into "Q"; it must still leave.
                      LeavingCase{"CtrlQWithCapsLock", {"Caps_Lock", "ctrl+q"}},
                      LeavingCase{"WindowManagerClose", {}}),
    [](const auto& info) { return info.param.name; });

struct KeyCopyCase {
    std::string name;
    std::vector<std::string> keys;
    core::BandScheme visible;
    friend std::ostream& operator<<(std::ostream& out, const KeyCopyCase& c) { return out << c.name; }
};

class DesktopKeyCopy : public DesktopProgram, public ::testing::WithParamInterface<KeyCopyCase> {};

TEST_P(DesktopKeyCopy, PutsTheVisibleTabsTwoLinesOnTheClipboard) {
    type(GetParam().keys);
    const std::string expected = defaultResult(GetParam().visible);
    EXPECT_EQ(clipboardOnceItIs(expected), expected);
    EXPECT_FALSE(program_->waitFor(0ms).has_value()) << "copying ended the program";
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, DesktopKeyCopy,
    ::testing::Values(KeyCopyCase{"FourBands", {"ctrl+c"}, core::BandScheme::Bands4},
                      // Tab brings the focus into the tabs, where Ctrl+Tab works.
                      // Switching and copying at once: the copy takes the tab just shown.
                      KeyCopyCase{"FiveBands", {"Tab", "ctrl+Tab", "ctrl+c"}, core::BandScheme::Bands5},
                      KeyCopyCase{"SixBands", {"Tab", "ctrl+Tab", "ctrl+Tab", "ctrl+c"}, core::BandScheme::Bands6},
                      KeyCopyCase{"WithCapsLock", {"Caps_Lock", "ctrl+c"}, core::BandScheme::Bands4}),
    [](const auto& info) { return info.param.name; });

// Where a tab's result lines stand in the window, measured on the same window
// built in this process with the same fonts.
struct LineOffset {
    int x;
    int y;
};

LineOffset measureLine(bool second) {
    LineOffset offset{};
    {
        windowtest::ProgramDriver probe;
        const window::TabKeys& keys = window::tabKeysOf(core::BandScheme::Bands4);
        const std::string top = probe.topPath();
        const std::string line = probe.window().pathOf(second ? keys.secondLineKey : keys.firstLineKey);
        offset = {probe.rootX(line) - probe.rootX(top) + 40, probe.rootY(line) - probe.rootY(top) + probe.height(line) / 2};
    }
    windowtest::sharedToolkit().call({"update"});
    return offset;
}

class DesktopMenuCopy : public DesktopProgram, public ::testing::WithParamInterface<bool> {};

TEST_P(DesktopMenuCopy, KopyalaInTheResultLinesMenuCopiesBothLines) {
    const LineOffset line = measureLine(GetParam());
    std::string info;
    ASSERT_TRUE(tool({"xwininfo", "-id", id_}, &info));
    const int x = field(info, "Absolute upper-left X:") + line.x;
    const int y = field(info, "Absolute upper-left Y:") + line.y;
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", id_}));
    ASSERT_TRUE(tool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "3"}));

    // The menu is a window of its own at the pointer, holding "Kopyala" alone.
    std::string menu;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (menu.empty() && std::chrono::steady_clock::now() < deadline) {
        std::string found;
        if (tool({"xdotool", "search", "--onlyvisible", "--class", "^Menu$"}, &found))
            menu = found.substr(0, found.find('\n'));
        if (menu.empty()) program_->waitFor(50ms);
    }
    ASSERT_FALSE(menu.empty()) << "no menu opened on a right click at " << x << "," << y;
    std::string geometry;
    ASSERT_TRUE(tool({"xwininfo", "-id", menu}, &geometry));
    const int menuX = field(geometry, "Absolute upper-left X:") + field(geometry, "Width:") / 2;
    const int menuY = field(geometry, "Absolute upper-left Y:") + field(geometry, "Height:") / 2;
    ASSERT_TRUE(tool({"xdotool", "mousemove", "--sync", std::to_string(menuX), std::to_string(menuY), "click", "1"}));

    const std::string expected = defaultResult(core::BandScheme::Bands4);
    EXPECT_EQ(clipboardOnceItIs(expected), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, DesktopMenuCopy, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SecondLine" : "FirstLine"; });

// The process as the desktop sees it on a machine whose host name is as long
// as Linux allows, set in a UTS namespace of the program's own.
class LongHostName : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LongHostName, WritesTheProcessAndItsMachineTogether) {
    REQUIRE_XVFB();
    if (geteuid() != 0 && !testsupport::runningUnderCi()) GTEST_SKIP() << "a UTS namespace needs root";
    const std::string host(GetParam(), 'h');
    RunningProcess program({"unshare", "--uts", "sh", "-c", "hostname \"$1\" && exec \"$2\"", "sh", host, kProgram});
    ASSERT_TRUE(program.started());
    std::string id;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (id.empty() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_FALSE(program.waitFor(0ms).has_value()) << "the program ended on its own";
        std::string found;
        if (tool({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(program.pid()), "--name", kTitle},
                 &found))
            id = found.substr(0, found.find('\n'));
        if (id.empty()) program.waitFor(50ms);
    }
    ASSERT_FALSE(id.empty()) << "no window named \"" << kTitle << "\"";
    testsupport::WindowProperties seen;
    std::string why;
    ASSERT_TRUE(testsupport::readWindowProperties(std::stoul(id), seen, why)) << why;
    EXPECT_EQ(seen.clientMachine, host);
    ASSERT_TRUE(seen.pid.has_value()) << "no _NET_WM_PID";
    EXPECT_EQ(*seen.pid, static_cast<unsigned long>(program.pid()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongHostName, ::testing::Values(std::size_t{63}, std::size_t{HOST_NAME_MAX}),
                         [](const auto& info) { return "Characters" + std::to_string(info.param); });

}  // namespace
