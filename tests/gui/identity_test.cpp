// What a window tells the desktop (class, process, title encoding), its
// shortcuts and label menus through real input, and the clipboard.

#include <unistd.h>

#include <climits>
#include <clocale>
#include <set>
#include <sstream>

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
    std::unique_ptr<gui::Window> second = toolkit().buildWindow(layout);
    second->show();
    EXPECT_NE(first.pathOf("-L1-"), second->pathOf("-L1-"));
    EXPECT_FALSE(first.closed());
    EXPECT_FALSE(second->closed());
    second->close();
}

// The images made outside Tk's own namespace (Tk 9.1 keeps icons of its own
// there), in order: the order `image names` lists them in may change.
std::set<std::string> programImages(const std::string& names) {
    std::set<std::string> images;
    std::istringstream all(names);
    for (std::string name; all >> name;)
        if (!name.starts_with("::tk::")) images.insert(name);
    return images;
}

TEST_F(GuiTest, UnreadableIconFailsAndLeavesNoImageBehind) {
    static constexpr unsigned char kNotPng[] = {'G', 'I', 'F', '?', 0, 1, 2};
    const std::set<std::string> imagesBefore = programImages(call({"image", "names"}));
    gui::WindowSpec layout = sampleLayout();
    layout.identity.iconPngs = {kNotPng};
    EXPECT_THROW(open(layout), gui::Error);
    EXPECT_EQ(programImages(call({"image", "names"})), imagesBefore);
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

// A selector reached with Tab or Shift+Tab shows its focus mark (its text
// selected) at once, not only once something was picked in it.
class GuiFocusMark : public GuiTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GuiFocusMark, ShowsOnASelectorReachedByKey) {
    gui::Window& w = open(sampleLayout());
    const std::string selector = w.pathOf("-S1-");
    const bool forward = std::string_view(GetParam()) == "Tab";
    // From the widget before it in the Tab order, or the one after it.
    const std::string from = call({forward ? "tk_focusPrev" : "tk_focusNext", selector});
    call({"focus", "-force", from});
    ASSERT_TRUE(waitUntil(toolkit(), [&] { return call({"focus"}) == from; }));
    call({selector, "selection", "clear"});
    ASSERT_EQ(runTool({"xdotool", "key", forward ? "Tab" : "shift+Tab"}), 0) << "xdotool is needed";
    EXPECT_TRUE(waitUntil(toolkit(), [&] { return call({"focus"}) == selector; })) << "the focus is on " << call({"focus"});
    EXPECT_TRUE(waitUntil(toolkit(), [&] { return call({selector, "selection", "present"}) == "1"; }))
        << "no focus mark";
}

INSTANTIATE_TEST_SUITE_P(Keys, GuiFocusMark, ::testing::Values("Tab", "ShiftTab"),
                         [](const auto& info) { return std::string(info.param); });

// The first event a read brings within `limit`; a time-out when none came.
gui::ReadResult firstEvent(gui::Window& w, std::chrono::milliseconds limit) {
    gui::ReadResult r;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        r = w.read(50ms);
    } while (r.outcome == gui::ReadResult::Outcome::Timeout && std::chrono::steady_clock::now() < deadline);
    return r;
}

gui::WindowSpec layoutWithShortcuts() {
    gui::WindowSpec layout = sampleLayout();
    layout.shortcuts = {{.keys = "<Control-q>", .event = "-Q-"},
                        {.keys = "<Control-c>", .event = "-C-"},
                        {.keys = "<Control-i>", .event = "-I-"}};
    std::get<gui::Label>(layout.rows[0][0]).menu = {{.caption = "Kopyala", .event = "-K-"}};
    return layout;
}

// A selector's open list and a label's menu are windows of their own, with
// a grab: the window's shortcuts still work there, and close them first.
struct PopupCase {
    const char* name;
    bool menu;  // the label's menu; else the first selector's list
    std::vector<std::string> keys;
    const char* event;
};

void PrintTo(const PopupCase& c, std::ostream* out) { *out << c.name; }

const PopupCase kPopups[] = {
    {"CtrlQInAList", false, {"ctrl+q"}, "-Q-"},
    {"CtrlCInAList", false, {"ctrl+c"}, "-C-"},
    {"CtrlQInAListWithCapsLock", false, {"Caps_Lock", "ctrl+q", "Caps_Lock"}, "-Q-"},
    {"CtrlQInAMenu", true, {"ctrl+q"}, "-Q-"},
    {"CtrlCInAMenu", true, {"ctrl+c"}, "-C-"},
    {"CtrlCInAMenuWithCapsLock", true, {"Caps_Lock", "ctrl+c", "Caps_Lock"}, "-C-"},
};

class GuiShortcutInPopup : public GuiTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(GuiShortcutInPopup, ClosesThePopupAndEndsTheReadWithItsEvent) {
    gui::Window& w = open(layoutWithShortcuts());
    ASSERT_EQ(w.read(0ms).outcome, gui::ReadResult::Outcome::Timeout);
    const std::string target = w.pathOf(GetParam().menu ? "-L1-" : "-S1-");
    const int x = std::stoi(call({"winfo", "rootx", target})) + 5;
    const int y = std::stoi(call({"winfo", "rooty", target})) + std::stoi(call({"winfo", "height", target})) / 2;
    // No --sync: the pointer may already stand there from the case before.
    ASSERT_EQ(runTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", GetParam().menu ? "3" : "1"}),
              0);
    std::string popup;
    ASSERT_TRUE(waitUntil(toolkit(), [&] {
        popup = GetParam().menu ? call({"winfo", "children", target}) : target + ".popdown";
        return !popup.empty() && call({"winfo", "exists", popup}) == "1" && call({"winfo", "ismapped", popup}) == "1";
    })) << "the popup did not open";

    std::vector<std::string> argv{"xdotool", "key"};
    argv.insert(argv.end(), GetParam().keys.begin(), GetParam().keys.end());
    ASSERT_EQ(runTool(argv), 0);
    const gui::ReadResult r = firstEvent(w, 5s);
    EXPECT_EQ(r.event, GetParam().event);
    EXPECT_TRUE(waitUntil(toolkit(), [&] { return call({"winfo", "ismapped", popup}) == "0"; }))
        << "the popup is still open";
    EXPECT_EQ(call({"grab", "current"}), "");
}

INSTANTIATE_TEST_SUITE_P(Popups, GuiShortcutInPopup, ::testing::ValuesIn(kPopups),
                         [](const auto& info) { return std::string(info.param.name); });

// Caps Lock never changes which key fires a shortcut, under a layout whose
// capitals are not ASCII's: the Turkish one, where Caps Lock turns "ı" into
// "I" and "i" into "İ".
struct CapsLockCase {
    const char* name;
    const char* layout;
    std::vector<std::string> keys;
    const char* event;  // nullptr: none
};

void PrintTo(const CapsLockCase& c, std::ostream* out) { *out << c.name; }

const CapsLockCase kCapsLockCases[] = {
    {"DotlessIKeyWithCapsLock", "tr", {"Caps_Lock", "ctrl+idotless", "Caps_Lock"}, nullptr},
    {"DotlessIKey", "tr", {"ctrl+idotless"}, nullptr},
    {"IKeyWithCapsLock", "tr", {"Caps_Lock", "ctrl+i", "Caps_Lock"}, "-I-"},
    {"IKey", "tr", {"ctrl+i"}, "-I-"},
    {"QKeyWithCapsLockTurkish", "tr", {"Caps_Lock", "ctrl+q", "Caps_Lock"}, "-Q-"},
    {"ShiftIsNotCapsLock", "us", {"ctrl+shift+q"}, nullptr},
    {"ShiftIsNotCapsLockTurkish", "tr", {"ctrl+shift+q"}, nullptr},
    {"QKeyWithCapsLock", "us", {"Caps_Lock", "ctrl+q", "Caps_Lock"}, "-Q-"},
};

class GuiShortcutLayout : public GuiTest, public ::testing::WithParamInterface<CapsLockCase> {
protected:
    void TearDown() override {
        (void)runTool({"setxkbmap", "us"});
        GuiTest::TearDown();
    }
};

TEST_P(GuiShortcutLayout, FiresForItsOwnKeyWhateverCapsLockSays) {
    ASSERT_EQ(runTool({"setxkbmap", GetParam().layout}), 0) << "setxkbmap is needed";
    gui::Window& w = open(layoutWithShortcuts());
    const std::string target = w.pathOf("-S1-");
    call({"focus", "-force", target});
    ASSERT_TRUE(waitUntil(toolkit(), [&] { return call({"focus"}) == target; }));
    std::vector<std::string> argv{"xdotool", "key"};
    argv.insert(argv.end(), GetParam().keys.begin(), GetParam().keys.end());
    ASSERT_EQ(runTool(argv), 0);
    const gui::ReadResult r = firstEvent(w, GetParam().event != nullptr ? 5000ms : 500ms);
    if (GetParam().event == nullptr) {
        EXPECT_EQ(r.outcome, gui::ReadResult::Outcome::Timeout) << "fired " << r.event;
    } else {
        EXPECT_EQ(r.event, GetParam().event);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, GuiShortcutLayout, ::testing::ValuesIn(kCapsLockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuiTest, RightClickOpensTheLabelsMenuAndAnEntrySendsItsEvent) {
    gui::WindowSpec layout = sampleLayout();
    gui::Label& label = std::get<gui::Label>(layout.rows[0][0]);
    label.menu = {{.caption = "Kopyala", .event = "-K-"}, {.caption = "İkinci", .event = "-2-"}};
    gui::Window& w = open(layout);
    const std::string path = w.pathOf("-L1-");
    EXPECT_EQ(call({"winfo", "children", path}), "") << "the menu is made on first use";

    ASSERT_TRUE(clickInside(path, 5, 5, 3));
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
