// What a window tells the desktop (class, process, title encoding), its
// shortcuts and label menus through real input, and the clipboard.

#include <unistd.h>

#include <climits>
#include <clocale>

#include "tests/gui/gui_test_support.h"
#include "tests/support/x_properties.h"

namespace guitest {
namespace {

using namespace std::chrono_literals;

// Tk's wrapper around the window's toplevel, where the properties live.
unsigned long wrapperOf(gui::Toolkit& tk, gui::Window& w) {
    const std::string top = w.pathOf("-L1-").substr(0, w.pathOf("-L1-").find('.', 1));
    return testsupport::parentWindow(std::stoul(tk.call({"winfo", "id", top}), nullptr, 0));
}

struct TitleCase {
    const char* name;
    std::string title;
    const char* encoding;  // WM_NAME's type
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

const TitleCase kTitles[] = {
    {"Ascii", "Deneme", "STRING"},
    {"Latin1", "Direnç Renk Seçimi", "STRING"},
    {"BeyondLatin1", "Ω ölçer – ışık", "UTF8_STRING"},
    // A combining accent after "e".
    {"CombiningAccent", "Direnc\u0301 – e\u0301", "UTF8_STRING"},
};

class GuiIdentity : public GuiTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(GuiIdentity, OtherClientsReadTheClassProcessAndTrueTitle) {
    gui::WindowSpec layout = sampleLayout();
    layout.title = GetParam().title;
    layout.identity = {.instance = "deneme", .className = "Deneme"};
    gui::Window& w = open(layout);

    testsupport::WindowProperties seen;
    std::string why;
    ASSERT_TRUE(testsupport::readWindowProperties(wrapperOf(toolkit(), w), seen, why)) << why;
    EXPECT_EQ(seen.instance, "deneme");
    EXPECT_EQ(seen.className, "Deneme");
    EXPECT_EQ(seen.wmNameType, GetParam().encoding);
    EXPECT_EQ(seen.title, GetParam().title);
    EXPECT_EQ(seen.netWmName, GetParam().title);
    ASSERT_TRUE(seen.pid.has_value());
    EXPECT_EQ(*seen.pid, static_cast<unsigned long>(getpid()));
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(host, HOST_NAME_MAX), 0);
    EXPECT_EQ(seen.clientMachine, host);
}

INSTANTIATE_TEST_SUITE_P(Titles, GuiIdentity, ::testing::ValuesIn(kTitles),
                         [](const auto& info) { return std::string(info.param.name); });

// The process's locale for as long as it lives.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : old_(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, name); }
    ~ScopedLocale() { std::setlocale(LC_ALL, old_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string old_;
};

class GuiTitleInCLocale : public GuiTest, public ::testing::WithParamInterface<TitleCase> {};

// A program that never sets a locale, or runs under LC_ALL=C, writes the same
// title as one in a UTF-8 locale: nothing is dropped on the way.
TEST_P(GuiTitleInCLocale, IsWrittenWhole) {
    gui::WindowSpec layout = sampleLayout();
    layout.title = GetParam().title;
    unsigned long wrapper = 0;
    {
        const ScopedLocale c("C");
        wrapper = wrapperOf(toolkit(), open(layout));
    }
    testsupport::WindowProperties seen;
    std::string why;
    ASSERT_TRUE(testsupport::readWindowProperties(wrapper, seen, why)) << why;
    EXPECT_EQ(seen.wmNameType, GetParam().encoding);
    EXPECT_EQ(seen.title, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Titles, GuiTitleInCLocale, ::testing::ValuesIn(kTitles),
                         [](const auto& info) { return std::string(info.param.name); });

// Xlib ends the process over a property longer than the server takes; the
// layer refuses such a title with its own error, and the toolkit goes on.
TEST_F(GuiTest, TitleLongerThanTheServerTakesIsRefused) {
    gui::WindowSpec layout = sampleLayout();
    layout.title = std::string(std::size_t{20} << 20, 'x');
    try {
        open(layout);
        FAIL() << "no gui::Error";
    } catch (const gui::Error& e) {
        EXPECT_NE(std::string(e.what()).find("title"), std::string::npos) << e.what();
    }
    layout.title = std::string(std::size_t{4} << 20, 'x');
    gui::Window& w = open(layout);
    EXPECT_EQ(w.read(0ms).outcome, gui::ReadResult::Outcome::Timeout);
}

TEST_F(GuiTest, TwoOpenWindowsMayShareAnIdentity) {
    gui::WindowSpec layout = sampleLayout();
    layout.identity = {.instance = "deneme", .className = "Deneme"};
    gui::Window& first = open(layout);
    std::unique_ptr<gui::Window> second = toolkit().createWindow(layout);
    EXPECT_NE(first.pathOf("-L1-"), second->pathOf("-L1-"));
    EXPECT_FALSE(first.closed());
    EXPECT_FALSE(second->closed());
    second->close();
}

TEST_F(GuiTest, UnreadableIconFailsAndLeavesNoImageBehind) {
    static constexpr unsigned char kNotPng[] = {'G', 'I', 'F', '?', 0, 1, 2};
    const std::string imagesBefore = call({"image", "names"});
    gui::WindowSpec layout = sampleLayout();
    layout.identity.iconPngs = {kNotPng};
    EXPECT_THROW(open(layout), gui::Error);
    EXPECT_EQ(call({"image", "names"}), imagesBefore);
}

// Real keys, with the focus on the window itself or on an element inside it.
struct ShortcutCase {
    const char* name;
    const char* focusKey;  // nullptr: the toplevel
    std::vector<std::string> keys;
    const char* event;
};

void PrintTo(const ShortcutCase& c, std::ostream* out) { *out << c.name; }

const ShortcutCase kShortcuts[] = {
    {"OnTheWindow", nullptr, {"ctrl+q"}, "-Q-"},
    {"FromASelector", "-S1-", {"ctrl+q"}, "-Q-"},
    {"WithCapsLock", "-S1-", {"Caps_Lock", "ctrl+q", "Caps_Lock"}, "-Q-"},
    {"SecondShortcut", "-S1-", {"ctrl+c"}, "-C-"},
};

class GuiShortcut : public GuiTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(GuiShortcut, EndsTheReadWithItsEvent) {
    gui::WindowSpec layout = sampleLayout();
    layout.shortcuts = {{.keys = "<Control-q>", .event = "-Q-"}, {.keys = "<Control-c>", .event = "-C-"}};
    gui::Window& w = open(layout);
    const std::string top = w.pathOf("-L1-").substr(0, w.pathOf("-L1-").find('.', 1));
    const std::string target = GetParam().focusKey != nullptr ? w.pathOf(GetParam().focusKey) : top;
    call({"focus", "-force", target});
    ASSERT_TRUE(waitUntil(toolkit(), [&] { return call({"focus"}) == target; }));

    std::vector<std::string> argv{"xdotool", "key"};
    argv.insert(argv.end(), GetParam().keys.begin(), GetParam().keys.end());
    ASSERT_EQ(runTool(argv), 0) << "xdotool is needed";
    gui::ReadResult r;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
        r = w.read(100ms);
    } while (r.outcome == gui::ReadResult::Outcome::Timeout && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(r.outcome, gui::ReadResult::Outcome::Event);
    EXPECT_EQ(r.event, GetParam().event);
}

INSTANTIATE_TEST_SUITE_P(Keys, GuiShortcut, ::testing::ValuesIn(kShortcuts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, RightClickOpensTheLabelsMenuAndAnEntrySendsItsEvent) {
    gui::WindowSpec layout = sampleLayout();
    gui::Label& label = std::get<gui::Label>(layout.rows[0][0]);
    label.menu = {{.caption = "Kopyala", .event = "-K-"}, {.caption = "İkinci", .event = "-2-"}};
    gui::Window& w = open(layout);
    const std::string path = w.pathOf("-L1-");
    EXPECT_EQ(call({"winfo", "children", path}), "") << "the menu is made on first use";

    const int x = std::stoi(call({"winfo", "rootx", path})) + 5;
    const int y = std::stoi(call({"winfo", "rooty", path})) + 5;
    ASSERT_EQ(runTool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "3"}), 0);
    std::string menu;
    ASSERT_TRUE(waitUntil(toolkit(), [&] {
        menu = call({"winfo", "children", path});
        return !menu.empty() && call({"winfo", "ismapped", menu}) == "1";
    })) << "no menu after a right click";
    ASSERT_EQ(call({"winfo", "class", menu}), "Menu");

    // The second entry, clicked where the menu shows it.
    const int entryX = std::stoi(call({"winfo", "rootx", menu})) + std::stoi(call({"winfo", "width", menu})) / 2;
    const int entryY = std::stoi(call({"winfo", "rooty", menu})) + std::stoi(call({menu, "yposition", "1"})) + 5;
    ASSERT_EQ(runTool({"xdotool", "mousemove", "--sync", std::to_string(entryX), std::to_string(entryY), "click", "1"}),
              0);
    gui::ReadResult r;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
        r = w.read(100ms);
    } while (r.outcome == gui::ReadResult::Outcome::Timeout && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(r.event, "-2-");
}

TEST_F(GuiTest, ClipboardHoldsTheTextWordForWord) {
    gui::Window& w = open(sampleLayout());
    // Whatever the text holds (dashes like an option, brackets and braces
    // like script, line breaks, nothing) is what is pasted.
    for (const std::string text : {"Direnç, 9.500R ile 10.500R.\n±5 [exit] {a", "-displayof .", ""}) {
        w.copyToClipboard(text);
        EXPECT_EQ(call({"clipboard", "get"}), text);
    }
}

}  // namespace
}  // namespace guitest
