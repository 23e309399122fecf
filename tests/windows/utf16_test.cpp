// The one conversion between the layer's UTF-8 and Win32's wide strings,
// under Wine: Turkish letters and characters outside the BMP both ways, and
// what becomes of bytes that are not UTF-8 and of lone surrogates.
#include <gtest/gtest.h>

#include <string>

#include "gui/platform/win32/utf16.h"

namespace {

using gui::platform::win32::utf8Of;
using gui::platform::win32::wideOf;
using gui::platform::win32::wideOfExact;

struct Pair {
    const char* utf8;
    const wchar_t* wide;
};

// Valid text: both ways, and the exact conversion agrees.
const Pair kValid[] = {
    {"", L""},
    {"Direnç Renk Seçimi", L"Diren\u00e7 Renk Se\u00e7imi"},
    {"ğüşıöçĞÜŞİÖÇ", L"\u011f\u00fc\u015f\u0131\u00f6\u00e7\u011e\u00dc\u015e\u0130\u00d6\u00c7"},
    {"1,089.000 Ω ±%5", L"1,089.000 \u03a9 \u00b1%5"},
    {"\xf0\x9d\x84\x9e", L"\xd834\xdd1e"},  // U+1D11E, a surrogate pair
};

TEST(Utf16, ValidTextConvertsBothWaysAlike) {
    for (const Pair& pair : kValid) {
        SCOPED_TRACE(pair.utf8);
        EXPECT_EQ(wideOf(pair.utf8), pair.wide);
        EXPECT_EQ(wideOfExact(pair.utf8), pair.wide);
        EXPECT_EQ(utf8Of(pair.wide), pair.utf8);
    }
}

TEST(Utf16, EmbeddedNulIsKept) {
    const std::string utf8("a\0ç", 4);
    const std::wstring wide(L"a\0\u00e7", 3);
    EXPECT_EQ(wideOf(utf8), wide);
    EXPECT_EQ(utf8Of(wide), utf8);
}

TEST(Utf16, BytesThatAreNotUtf8AreReplacedOrRefused) {
    struct Case {
        const char* utf8;
        const wchar_t* replaced;
    };
    const Case cases[] = {
        {"\xff", L"\xfffd"},
        {"a\xc3", L"a\xfffd"},          // cut inside a character
        {"\xc0\xaf", L"\xfffd\xfffd"},  // overlong "/"
        {"https://www.example.org/\xff", L"https://www.example.org/\xfffd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(wideOf(c.utf8), c.replaced);
        EXPECT_EQ(wideOfExact(c.utf8), L"");
    }
}

TEST(Utf16, LoneSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf8Of(L"a\xd800"), "a\xef\xbf\xbd");
    EXPECT_EQ(utf8Of(L"\xdc00z"), "\xef\xbf\xbdz");
}

}  // namespace
