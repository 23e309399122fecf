// The window as built: realised at once, fixed in size however wide its rows,
// elements with the settings asked for, and themes applied throughout.

#include "gui/themes.h"
#include "tests/gui/gui_test_support.h"

namespace gui {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// ColourTheme; otherwise a failing theme case would show its parameter as raw bytes.
void PrintTo(const ColourTheme& theme, std::ostream* out) { *out << theme.name; }
}  // namespace gui

namespace guitest {
namespace {

class GuiLayout : public GuiTest {};

// No read happens before the checks, so whatever they find mapped was mapped inside open().
TEST_F(GuiLayout, WindowIsOnScreenBeforeTheFirstRead) {
    gui::Window& w = open(sampleLayout());
    const std::string top = call({"winfo", "toplevel", w.pathOf("cv")});
    EXPECT_EQ(call({"winfo", "ismapped", top}), "1");
    EXPECT_EQ(call({"winfo", "ismapped", w.pathOf("cv")}), "1");
    EXPECT_EQ(call({"winfo", "ismapped", w.pathOf("-T2-")}), "0");  // second tab hidden
    EXPECT_EQ(call({"wm", "title", top}), "Deneme");
}

// Xvfb's screen reports 100 DPI: scale 1, and a point is a point of a 96-DPI
// screen, so the layout is the same as on one.
TEST_F(GuiLayout, AHundredDpiScreenDrawsAtScaleOneWithPointsOfA96DpiScreen) {
    EXPECT_EQ(toolkit().scale(), 1.0);
    // Tk keeps the scaling as a screen width in whole millimetres: close, not exact.
    EXPECT_NEAR(std::stod(call({"tk", "scaling"})), 96.0 / 72, 0.005);
    // Points are 1/72 inch: 12 * 96 / 72 = 16 pixels. Taking the screen's 100 DPI at its word
    // would give 12 * 100 / 72 = 16.67, which Tk rounds to 17.
    EXPECT_EQ(call({"winfo", "pixels", ".", "12p"}), "16");
    gui::Window& w = open(sampleLayout());
    EXPECT_EQ(call({"winfo", "width", w.pathOf("cv")}), "300");
    EXPECT_EQ(call({"winfo", "height", w.pathOf("cv")}), "100");
}

TEST_F(GuiLayout, RowsWiderThanTheWindowAreCutNotWidening) {
    // The text has no spaces, so a wrapped label has to break it between letters.
    const std::string longText(200, 'M');
    gui::WindowSpec layout{
        .title = "Geniş",
        .pixels = {400, 300},
        .rows = {{gui::Label{.caption = longText, .size = gui::Size{200, 1}, .key = "-WIDE-"}},
                 {gui::Label{.caption = longText, .key = "-WRAP-", .wrapPixels = 300}},
                 {gui::Label{.caption = "M", .key = "-ONE-"}}}};
    gui::Window& w = open(layout);
    const std::string top = call({"winfo", "toplevel", w.pathOf("-WIDE-")});
    EXPECT_EQ(call({"winfo", "width", top}), "400");
    EXPECT_EQ(call({"winfo", "height", top}), "300");
    // reqwidth is what the label asks for, width what it was given. The first check proves the row
    // really is too wide for the 400-pixel window; without it the second could pass on a text that
    // simply fits.
    EXPECT_GT(std::stoi(call({"winfo", "reqwidth", w.pathOf("-WIDE-")})), 400);
    EXPECT_LE(std::stoi(call({"winfo", "width", w.pathOf("-WIDE-")})), 400);
    // The wrapped label grows downwards instead.
    EXPECT_LE(std::stoi(call({"winfo", "reqwidth", w.pathOf("-WRAP-")})), 310);
    // Over twice the height of a one-line label means at least three lines. Two lines of 300
    // pixels would hold 200 letters only at 3 pixels each.
    EXPECT_GT(std::stoi(call({"winfo", "reqheight", w.pathOf("-WRAP-")})),
              2 * std::stoi(call({"winfo", "reqheight", w.pathOf("-ONE-")})));
}

TEST_F(GuiLayout, ElementSettingsReachTheWidgets) {
    gui::WindowSpec layout{
        .title = "Ayar",
        .rows = {{gui::Label{.caption = "sağda", .size = gui::Size{12, 1}, .font = gui::Font{"Helvetica", 16},
                             .justify = gui::Justify::Right, .key = "-R-"},
                  gui::Label{.caption = "ortada", .justify = gui::Justify::Center, .key = "-C-"}},
                 {gui::Selector{.entries = kColours, .initial = "Turuncu", .size = {10, 1}, .key = "-S-"}},
                 {gui::Button{.caption = "Büyük", .size = gui::Size{10, 1}, .font = gui::Font{"Helvetica", 16},
                              .key = "-B-"}}}};
    gui::Window& w = open(layout);
    // Fonts become named fonts, which Tk measures again when the scale changes.
    const auto familyAndSize = [&](const std::string& font) {
        // "font configure" gives back the family and size that were asked for, while "font actual"
        // would name whatever substitute the machine has installed. A positive size is in points;
        // pixels would be negative.
        return call({"font", "configure", font, "-family"}) + " " + call({"font", "configure", font, "-size"});
    };
    const std::string right = w.pathOf("-R-");
    // The anchor is what moves a single line inside a label wider than its text; -justify only
    // aligns several lines with each other.
    EXPECT_EQ(call({right, "cget", "-anchor"}), "e");
    EXPECT_EQ(call({right, "cget", "-justify"}), "right");
    EXPECT_EQ(call({right, "cget", "-width"}), "12");
    EXPECT_EQ(familyAndSize(call({right, "cget", "-font"})), "Helvetica 16");
    EXPECT_EQ(call({w.pathOf("-C-"), "cget", "-anchor"}), "center");
    const std::string combo = w.pathOf("-S-");
    EXPECT_EQ(call({combo, "cget", "-state"}), "readonly");
    EXPECT_EQ(call({combo, "cget", "-width"}), "10");
    EXPECT_EQ(call({combo, "get"}), "Turuncu");
    const std::string button = w.pathOf("-B-");
    EXPECT_EQ(call({button, "cget", "-width"}), "10");
    // A ttk button has no -font option, so its font can only come from a style. The style's name
    // is read from the widget and the font looked up there.
    EXPECT_EQ(familyAndSize(call({"ttk::style", "lookup", call({button, "cget", "-style"}), "-font"})), "Helvetica 16");
}

TEST_F(GuiLayout, ValuesListEveryKeyedSelectorAndTabGroupInLayoutOrder) {
    // Built from the inside out: -IN- sits in tab -IT- of group -IG-, which sits in tab -OT- of
    // group -OG-.
    gui::Tab inner{.title = "İç", .rows = {{gui::Selector{.entries = {"a"}, .initial = "a", .key = "-IN-"}}},
                   .key = "-IT-"};
    gui::Tab outer{.title = "Dış",
                   .rows = {{gui::TabGroup{.tabs = {inner}, .key = "-IG-"}},
                            {gui::Selector{.entries = {"b"}, .initial = "b"}}},  // no key: no value
                   .key = "-OT-"};
    gui::Window& w = open({.title = "İç içe",
                           .rows = {{gui::Selector{.entries = {"c"}, .initial = "c", .key = "-FIRST-"}},
                                    {gui::TabGroup{.tabs = {outer}, .events = false, .key = "-OG-"}}}});
    const gui::ReadResult r = w.read(std::chrono::milliseconds(0));
    using Entry = std::pair<std::string, std::string>;
    // A group comes before what its tabs contain, and its value is the key of its open tab. -OG-
    // is listed even with its events off, and the selector holding "b" leaves no entry.
    EXPECT_EQ(r.values.all(), (std::vector<Entry>{{"-FIRST-", "c"}, {"-OG-", "-OT-"}, {"-IG-", "-IT-"},
                                                  {"-IN-", "a"}}));
    // Tabs have no entry of their own in the values, yet their keys can still be looked up.
    EXPECT_TRUE(w.has("-OT-"));
    EXPECT_TRUE(w.has("-IT-"));
}

class GuiTheme : public GuiTest, public ::testing::WithParamInterface<gui::ColourTheme> {
protected:
    // GoogleTest calls this even when an assertion in the test body has failed, so a failing theme
    // does not carry over into later tests.
    void TearDown() override {
        toolkit().useTheme("LightGrey6");  // the other tests' theme
        GuiTest::TearDown();
    }
};

TEST_P(GuiTheme, ColoursReachWindowLabelsSelectorsButtonsAndTabs) {
    const gui::ColourTheme& theme = GetParam();
    // Chosen before open(), so the window is made under this theme rather than recoloured
    // afterwards.
    toolkit().useTheme(theme.name);
    gui::Window& w = open(sampleLayout());
    const auto lookup = [&](std::string_view style, std::string_view option, std::string_view state = {}) {
        if (state.empty()) return call({"ttk::style", "lookup", style, option});
        return call({"ttk::style", "lookup", style, option, state});
    };
    EXPECT_EQ(call({"ttk::style", "theme", "use"}), theme.name);
    EXPECT_EQ(call({call({"winfo", "toplevel", w.pathOf("cv")}), "cget", "-background"}), theme.window);
    EXPECT_EQ(lookup("TLabel", "-background"), theme.window);
    EXPECT_EQ(lookup("TLabel", "-foreground"), theme.text);
    EXPECT_EQ(lookup("TButton", "-background"), theme.button);
    // Looked up in the readonly state because that is the state selectors are made in.
    EXPECT_EQ(lookup("TCombobox", "-fieldbackground", "readonly"), theme.field);
    EXPECT_EQ(lookup("TNotebook.Tab", "-background", "selected"), theme.window);
    EXPECT_EQ(lookup("TNotebook.Tab", "-background"), theme.idleTab);
    // The canvas keeps the background it was given.
    EXPECT_EQ(call({w.pathOf("cv"), "cget", "-background"}), "lightblue");
}

// Theme names become part of the test names, so each must be unique and hold only ASCII letters,
// digits and underscores; GoogleTest stops the program at start-up otherwise.
INSTANTIATE_TEST_SUITE_P(Themes, GuiTheme, ::testing::ValuesIn(gui::kColourThemes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace guitest
