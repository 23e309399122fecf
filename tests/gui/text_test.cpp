// Text goes through byte for byte and is never run: Tcl specials and Turkish
// letters in captions, entries, button events and values.

#include "tests/gui/gui_test_support.h"

namespace guitest {
namespace {

struct TextCase {
    const char* name;
    const char* text;
};

// Keeps failure messages readable: the case's name is printed, not the struct's bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// Each text would leave a trace if Tcl evaluated it: `exit` ends the test program, `set` creates a
// variable that the test looks for at the end, and substitution or brace parsing changes the text.
const TextCase kAwkwardTexts[] = {
    {"CommandSubstitution", "[exit 3]"},
    {"SetsAVariable", "[set ::tkrowsPwned 1]"},
    {"VariableSubstitution", "$env(HOME)"},
    {"BracesQuotesBackslash", "{ \" \\ }"},
    {"UnbalancedBrace", "}{"},
    {"BindPercent", "%W %% %x"},
    {"Semicolon", "a; set ::tkrowsPwned 1"},
    {"Turkish", "Çıkış ş ı ğ ü ö Ç İ"},
    {"Symbols", "± °C µ Ω"},
    {"TrailingBlanks", "Tolerans   "},
};

class GuiText : public GuiTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(GuiText, ShowsLiterallyAndRunsNothing) {
    const std::string text = GetParam().text;
    gui::WindowSpec layout{
        .title = text,
        .rows = {{gui::Label{.caption = text, .key = "-L-"}, gui::Label{.key = "-L2-"}},
                 {gui::Selector{.entries = {"x", text}, .initial = text, .key = "-S-"}},
                 {gui::Button{.caption = text}}}};
    gui::Window& w = open(layout);
    const std::string top = call({"winfo", "toplevel", w.pathOf("-L-")});
    EXPECT_EQ(call({"wm", "title", top}), text);
    EXPECT_EQ(call({w.pathOf("-L-"), "cget", "-text"}), text);
    w.setText("-L2-", text);
    EXPECT_EQ(call({w.pathOf("-L2-"), "cget", "-text"}), text);

    // A timeout of zero fetches the current values without waiting for an event.
    gui::ReadResult r = w.read(std::chrono::milliseconds(0));
    EXPECT_EQ(r.values.at("-S-"), text);
    // Choosing another entry and coming back makes Tk take the text from its own list of entries,
    // not from the initial value.
    call({w.pathOf("-S-"), "current", "0"});
    call({w.pathOf("-S-"), "current", "1"});
    EXPECT_EQ(call({w.pathOf("-S-"), "get"}), text);

    // The button has no key, so its caption is its event, unchanged.
    const std::string row = call({"winfo", "parent", w.pathOf("-S-")});
    // The selector's parent is its row, and that row's parent holds all the rows. Tk lists
    // children in stacking order, so the row created last, the button's, comes last.
    const std::string rows = call({"winfo", "children", call({"winfo", "parent", row})});
    const std::string buttonRow = rows.substr(rows.rfind(' ') + 1);
    // The button is alone in its row, so the list of children is a single path and can serve as
    // the command.
    call({call({"winfo", "children", buttonRow}), "invoke"});
    r = w.read(std::chrono::milliseconds(0));
    EXPECT_EQ(r.outcome, gui::ReadResult::Outcome::Event);
    EXPECT_EQ(r.event, text);

    EXPECT_EQ(call({"info", "exists", "::tkrowsPwned"}), "0");
}

INSTANTIATE_TEST_SUITE_P(Texts, GuiText, ::testing::ValuesIn(kAwkwardTexts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace guitest
