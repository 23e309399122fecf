// A selector's text, as a screen reader's review of the screen reads it: the
// colour it shows, each character where the selector draws it; and Orca's
// flat review reading the selectors' row as those colours.
#include <atspi/atspi.h>

#include <memory>

#include "tests/a11y/orca_program.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;

struct FreeRect {
    void operator()(AtspiRect* rect) const { g_free(rect); }
};

// A text interface's rectangle on screen; all zero when it gave none.
Rect rectOf(AtspiRect* given) {
    std::unique_ptr<AtspiRect, FreeRect> owned(given);
    return given == nullptr ? Rect{} : Rect{given->x, given->y, given->width, given->height};
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.width > 0 && inner.height > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width && inner.y + inner.height <= outer.y + outer.height;
}

class SelectorText : public ProgramOnDesktop {
protected:
    // Text and places of one selector showing `colour`.
    void expectShows(AtspiAccessible* box, const std::string& colour) {
        SCOPED_TRACE(describe(box) + " showing " + colour);
        EXPECT_TRUE(eventually([&] { return textOf(box) == colour; }, 5s))
            << "its text is \"" << textOf(box).value_or("none") << "\"";
        const std::unique_ptr<AtspiText, Unref> held(atspi_accessible_get_text_iface(box));
        AtspiText* text = held.get();
        ASSERT_NE(text, nullptr);
        const Rect whole = extentsOf(box);
        const glong count = g_utf8_strlen(colour.c_str(), static_cast<gssize>(colour.size()));
        int lastRight = whole.x;
        for (glong i = 0; i < count; ++i) {
            const Rect c = rectOf(
                atspi_text_get_character_extents(text, static_cast<gint>(i), ATSPI_COORD_TYPE_SCREEN, nullptr));
            EXPECT_TRUE(inside(c, whole)) << "character " << i << " at " << c.x << "," << c.y << " " << c.width << "x"
                                          << c.height << ", the selector at " << whole.x << "," << whole.y << " "
                                          << whole.width << "x" << whole.height;
            EXPECT_GE(c.x, lastRight) << "character " << i << " is not right of the one before";
            lastRight = c.x + c.width;
        }
        const Rect range =
            rectOf(atspi_text_get_range_extents(text, 0, static_cast<gint>(count), ATSPI_COORD_TYPE_SCREEN, nullptr));
        EXPECT_TRUE(inside(range, whole)) << "the colour's place lies outside the selector";
        // The arrow is no part of the colour.
        EXPECT_LT(range.width, whole.width);
    }
};

TEST_F(SelectorText, IsTheColourItShows) {
    ReadTab tab;
    ASSERT_NO_FATAL_FAILURE(startReadableOn("4 Bant", {1, 2, 3, 4}, tab));
    const std::vector<std::string> colours = defaultColours(core::BandScheme::Bands4);
    for (int slot = 1; slot <= 4; ++slot) expectShows(tab.selector(slot), colours[static_cast<std::size_t>(slot - 1)]);

    // After a pick, the new colour, in its own place.
    const core::ChoiceList& choices = core::choiceList(1);
    const std::string next(choices.entries[choices.defaultIndex + 1]);
    ASSERT_NO_FATAL_FAILURE(type({"Down", "Down", "Return"}));
    expectShows(tab.selector(1), next);
}

using OrcaReview = ProgramWithOrca;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Flat review starts on the focused selector's line: the keypad's 8 (KP_Up
// with Num Lock off) reads it, its 7 (KP_Home) the line above, the headings.
TEST_F(OrcaReview, TheSelectorsRowReadsTheirColours) {
    ASSERT_NO_FATAL_FAILURE(startHeard());
    const std::string colours = joined(defaultColours(core::BandScheme::Bands4), " ");
    std::vector<std::string> names;
    for (int slot = 1; slot <= 4; ++slot) names.push_back(selectorName(slot));
    const std::string headings = joined(names, " ");

    std::size_t from = orca_->spoken().size();
    ASSERT_NO_FATAL_FAILURE(type({"KP_Up"}));
    const auto line = orca_->waitFor([&](const std::string& s) { return contains(s, colours); }, from);
    EXPECT_TRUE(line) << "the selectors' row was not read as \"" << colours << "\"; Orca said:\n" << orca_->heard(from);
    orca_->settle();
    for (std::size_t i = from; i < orca_->spoken().size(); ++i)
        EXPECT_FALSE(contains(orca_->spoken()[i], headings)) << "the headings were read for the selectors; Orca said:\n"
                                                             << orca_->heard(from);

    from = orca_->spoken().size();
    ASSERT_NO_FATAL_FAILURE(type({"KP_Home"}));
    EXPECT_TRUE(orca_->waitFor([&](const std::string& s) { return contains(s, headings); }, from))
        << "the line above was not read as the headings; Orca said:\n" << orca_->heard(from);
}

}  // namespace
}  // namespace a11ytest
