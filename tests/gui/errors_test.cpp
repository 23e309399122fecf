// Misuse of the layer is a gui::Error whose message names the culprit.

#include <functional>

#include "tests/gui/gui_test_support.h"

namespace guitest {
namespace {

// The action gets the toolkit and an open sample window, and uses whichever of them the misuse
// concerns.
struct MisuseCase {
    const char* name;
    std::function<void(gui::Toolkit&, gui::Window&)> misuse;
    const char* culprit;  // must appear in the message
};

void PrintTo(const MisuseCase& c, std::ostream* out) { *out << c.name; }

// For the cases where only the rows are at fault; the title is there to make the rest ordinary.
gui::WindowSpec withRows(gui::Rows rows) { return {.title = "Hata", .rows = std::move(rows)}; }

// Some cases misuse the open window, others try to build a second one that must be refused. Where
// no key or value is to blame, the culprit is the kind of element or the word "closed".
const MisuseCase kMisuses[] = {
    {"UnknownTheme", [](gui::Toolkit& tk, gui::Window&) { tk.useTheme("NoSuchTheme7"); }, "NoSuchTheme7"},
    {"UnknownLabelKey", [](gui::Toolkit&, gui::Window& w) { w.setText("-NOPE-", "x"); }, "-NOPE-"},
    {"TextOnASelector", [](gui::Toolkit&, gui::Window& w) { w.setText("-S1-", "x"); }, "selector"},
    {"RectangleOnALabel",
     [](gui::Toolkit&, gui::Window& w) { w.drawRectangle("-L1-", {0, 0}, {1, 1}, "red"); }, "label"},
    {"FillOfAForeignItem", [](gui::Toolkit&, gui::Window& w) { w.setFill("cv", 9999, "red"); }, "9999"},
    {"PathOfUnknownKey", [](gui::Toolkit&, gui::Window& w) { (void)w.pathOf("-NOPE-"); }, "-NOPE-"},
    {"ValueOfUnknownKey",
     [](gui::Toolkit&, gui::Window& w) { (void)w.read(std::chrono::milliseconds(0)).values.at("-L1-"); },
     "-L1-"},
    {"TclError", [](gui::Toolkit& tk, gui::Window&) { tk.call({"no_such_command_x"}); }, "no_such_command_x"},
    {"InitialNotAnEntry",
     [](gui::Toolkit& tk, gui::Window&) {
         // The quotes are part of the culprit, as a bare c would be found in almost any message.
         tk.buildWindow(withRows({{gui::Selector{.entries = {"a", "b"}, .initial = "c", .key = "-S-"}}}));
     },
     "\"c\""},
    {"DuplicateKey",
     [](gui::Toolkit& tk, gui::Window&) {
         tk.buildWindow(withRows({{gui::Label{.key = "-D-"}, gui::Button{.caption = "b", .key = "-D-"}}}));
     },
     "-D-"},
    {"EmptyCoordinateBox",
     [](gui::Toolkit& tk, gui::Window&) {
         // Left and right edge are both 5, so the box has no width and x cannot be scaled to
         // pixels.
         tk.buildWindow(withRows({{gui::Canvas{.bottomLeft = {5, 0}, .topRight = {5, 10}, .key = "c"}}}));
     },
     "coordinate box"},
    {"InstanceNotAPathName",
     [](gui::Toolkit& tk, gui::Window&) {
         // Tk does not accept a window name that begins with a capital letter.
         tk.buildWindow({.title = "Hata", .identity = {.instance = "Deneme", .className = "Deneme"}});
     },
     "Deneme"},
    {"InstanceWithADot",
     [](gui::Toolkit& tk, gui::Window&) { tk.buildWindow({.title = "Hata", .identity = {.instance = "a.b"}}); },
     "a.b"},
    // WM_CLASS is Latin-1: a UTF-8 name would reach other clients garbled.
    {"InstanceBeyondAscii",
     [](gui::Toolkit& tk, gui::Window&) { tk.buildWindow({.title = "Hata", .identity = {.instance = "açı"}}); },
     "açı"},
    {"ClassBeyondAscii",
     [](gui::Toolkit& tk, gui::Window&) {
         // The instance is plain ASCII here, so only the class can be the reason for the error.
         tk.buildWindow({.title = "Hata", .identity = {.instance = "deneme", .className = "Açı"}});
     },
     "Açı"},
    {"UnknownKeySequence",
     [](gui::Toolkit& tk, gui::Window&) {
         tk.buildWindow({.title = "Hata", .shortcuts = {{.keys = "<Kontrol-q>", .event = "-Q-"}}});
     },
     "Kontrol"},
    {"ShortcutWithoutEvent",
     [](gui::Toolkit& tk, gui::Window&) {
         // The keys themselves are valid. An empty event has nothing to show in a message, so the
         // keys must identify the shortcut.
         tk.buildWindow({.title = "Hata", .shortcuts = {{.keys = "<Control-q>", .event = ""}}});
     },
     "<Control-q>"},
    {"MenuEntryWithoutEvent",
     [](gui::Toolkit& tk, gui::Window&) {
         tk.buildWindow(withRows({{gui::Label{.caption = "x", .menu = {{.caption = "Kopyala", .event = ""}}}}}));
     },
     "Kopyala"},
    {"CopyAfterClose",
     [](gui::Toolkit&, gui::Window& w) {
         w.close();
         w.copyToClipboard("x");
     },
     "closed"},
    {"UseAfterClose",
     [](gui::Toolkit&, gui::Window& w) {
         w.close();
         w.setText("-L1-", "x");
     },
     "closed"},
};

class GuiErrors : public GuiTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(GuiErrors, NamesTheCulprit) {
    gui::Window& w = open(sampleLayout());
    // Taken with the sample window already open, so any further child of "." after the misuse is a
    // leftover.
    const std::string windowsBefore = call({"winfo", "children", "."});
    try {
        GetParam().misuse(toolkit(), w);
        // Reached only if the misuse went through. FAIL() also leaves the test, so the check of
        // the windows is skipped then.
        FAIL() << "no gui::Error";
    } catch (const gui::Error& e) {
        // Only gui::Error is caught. Another type, such as std::out_of_range from a standard
        // container's at(), would pass by this handler and fail the test.
        EXPECT_NE(std::string(e.what()).find(GetParam().culprit), std::string::npos) << e.what();
    }
    // A window whose building failed leaves nothing behind on screen.
    if (!w.closed()) {
        // Left out when the misuse closed the sample window itself, since the list would then
        // differ for that reason.
        EXPECT_EQ(call({"winfo", "children", "."}), windowsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Misuses, GuiErrors, ::testing::ValuesIn(kMisuses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace guitest
