// A result line read unit by unit, as a screen reader asks for its words and
// sentences: offsets in characters (the Turkish letters are two bytes each).
#include "gui/a11y/text_units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gui::a11y::TextSpan;
using gui::a11y::TextUnit;

// 0         1         2         3
// 0123456789012345678901234567890123456
// Direnç değeri 10.000R, toleransı ±5.
const std::string kLine = "Direnç değeri 10.000R, toleransı ±5.";
// Two sentences: the second starts at 6.
const std::string kTwo = "Bir. İki iki.";

// Spans run from their first character to one past their last. An empty span means there is no
// such unit: {0, 0} before the first one, and the length of the text twice after the last, {36,
// 36} for kLine and {13, 13} for kTwo.
struct UnitCase {
    const char* name;
    const std::string* text;
    TextUnit unit;
    int offset;
    TextSpan at;
    TextSpan before;
    TextSpan after;
};

// A WordStart unit reaches to the start of the next word and so takes the blank along: "10.000R, "
// is {14, 23}. A WordEnd unit runs from one word's end to the next and takes the blank in front: "
// değeri" is {6, 13}. The points inside 10.000R end neither a word nor a sentence. An offset
// beyond the text, 99, counts as lying in the last unit.
const UnitCase kCases[] = {
    {"FirstCharacter", &kLine, TextUnit::Character, 0, {0, 1}, {0, 0}, {1, 2}},
    {"CharacterAfterALetterOfTwoBytes", &kLine, TextUnit::Character, 6, {6, 7}, {5, 6}, {7, 8}},
    {"WordStartOnTheFirstWord", &kLine, TextUnit::WordStart, 2, {0, 7}, {0, 0}, {7, 14}},
    {"WordStartOnItsTrailingBlank", &kLine, TextUnit::WordStart, 6, {0, 7}, {0, 0}, {7, 14}},
    {"WordStartOnANumber", &kLine, TextUnit::WordStart, 16, {14, 23}, {7, 14}, {23, 33}},
    {"WordStartOnTheLastWord", &kLine, TextUnit::WordStart, 34, {33, 36}, {23, 33}, {36, 36}},
    {"WordEndOnTheFirstWord", &kLine, TextUnit::WordEnd, 2, {0, 6}, {0, 0}, {6, 13}},
    {"WordEndOnABlank", &kLine, TextUnit::WordEnd, 6, {6, 13}, {0, 6}, {13, 22}},
    {"OneSentenceIsTheWholeLine", &kLine, TextUnit::SentenceStart, 20, {0, 36}, {0, 0}, {36, 36}},
    {"SentenceStartInTheFirst", &kTwo, TextUnit::SentenceStart, 1, {0, 5}, {0, 0}, {5, 13}},
    {"SentenceStartInTheSecond", &kTwo, TextUnit::SentenceStart, 8, {5, 13}, {0, 5}, {13, 13}},
    {"SentenceEndInTheSecond", &kTwo, TextUnit::SentenceEnd, 8, {4, 13}, {0, 4}, {13, 13}},
    {"OneLine", &kLine, TextUnit::LineStart, 10, {0, 36}, {0, 0}, {36, 36}},
    {"OffsetPastTheEnd", &kLine, TextUnit::WordStart, 99, {33, 36}, {23, 33}, {36, 36}},
};

class TextUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(TextUnits, AtBeforeAndAfter) {
    const UnitCase& c = GetParam();
    EXPECT_EQ(gui::a11y::unitAt(*c.text, c.offset, c.unit), c.at);
    EXPECT_EQ(gui::a11y::unitBefore(*c.text, c.offset, c.unit), c.before);
    EXPECT_EQ(gui::a11y::unitAfter(*c.text, c.offset, c.unit), c.after);
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(ResultLine, TextUnits, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
