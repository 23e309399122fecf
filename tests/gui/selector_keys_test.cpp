// Typing a letter on a selector: the next entry that starts with it, upper
// and lower case alike, Turkish's two i's kept apart, round from the end.

#include <gtest/gtest.h>

#include "gui/selector_keys.h"

namespace guitest {
namespace {

// The cases name entries by index, such as Gri at 8 and Gümüş at 10, so moving or inserting an
// entry changes what they expect.
const std::vector<std::string> kColours{"Siyah", "Kahve", "Kırmızı", "Turuncu", "Sarı",  "Yeşil",
                                        "Mavi",  "Mor",   "Gri",     "Beyaz",   "Gümüş", "Altın"};
// Dotless i starts entries 0 and 3, dotted i entries 1 and 4. Folding "I" to "i" the English way
// would go from 0 to 4 instead of 3.
const std::vector<std::string> kTurkish{"Işık", "İnci", "Şeftali", "ılık", "iç", "Çay", "Ölçü", "Üzüm"};

struct TypedCase {
    const char* name;
    const std::vector<std::string>* entries;
    // Index of the chosen entry, none when nothing is chosen yet; the search begins after it.
    std::optional<std::size_t> current;
    const char* typed;
    std::optional<std::size_t> next;
};

// GoogleTest finds this through the argument's namespace and prints the name instead of the
// struct's raw bytes.
void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

// From 10, "g" passes Altın, starts again at Siyah and stops at Gri, 8. From 11, "a" goes all the
// way round, so the chosen entry itself is tried last. "\xc4" is only the first byte of a two-byte
// letter.
const TypedCase kTyped[] = {
    {"FirstMatchWithNoneChosen", &kColours, std::nullopt, "g", 8},
    {"NextMatchAfterTheChosen", &kColours, 8, "g", 10},
    {"CapitalLetterAlike", &kColours, 8, "G", 10},
    {"RoundFromTheEnd", &kColours, 10, "g", 8},
    {"TheOnlyMatchStays", &kColours, 11, "a", 11},
    {"NextKAfterKahve", &kColours, 1, "k", 2},
    {"NoMatch", &kColours, 3, "x", std::nullopt},
    {"NothingTyped", &kColours, 3, "", std::nullopt},
    {"BrokenUtf8", &kColours, 3, "\xc4", std::nullopt},
    {"SCedilla", &kTurkish, std::nullopt, "ş", 2},
    {"CapitalSCedilla", &kTurkish, std::nullopt, "Ş", 2},
    {"DottedIFindsDottedCapital", &kTurkish, std::nullopt, "i", 1},
    {"DottedIAfterDottedCapital", &kTurkish, 1, "i", 4},
    {"CapitalDottedI", &kTurkish, 4, "İ", 1},
    {"DotlessIFindsDotlessCapital", &kTurkish, std::nullopt, "ı", 0},
    {"CapitalIIsDotless", &kTurkish, 0, "I", 3},
    {"CCedilla", &kTurkish, std::nullopt, "ç", 5},
    {"ODiaeresis", &kTurkish, std::nullopt, "ö", 6},
    {"CapitalUDiaeresis", &kTurkish, std::nullopt, "Ü", 7},
};

class TypedLetter : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedLetter, MovesToTheNextEntryStartingWithIt) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(gui::nextStartingWith(*c.entries, c.current, c.typed), c.next);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Selector, TypedLetter, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypedLetterOnAnEmptySelector, FindsNothing) {
    EXPECT_EQ(gui::nextStartingWith({}, std::nullopt, "a"), std::nullopt);
}

}  // namespace
}  // namespace guitest
