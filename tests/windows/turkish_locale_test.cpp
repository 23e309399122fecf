// The result texts under the C runtime's Turkish locale, as a Turkish
// Windows sets it up: decimal comma, dot for thousands.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/core/locale_free_texts.h"

namespace {

TEST(CoreFormatLocale, WindowsTurkishLocaleIsIgnored) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "Turkish_Turkey.1254"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_EQ(std::string_view(probe), "0,5") << "the locale has no decimal comma";
    expectLocaleFreeTexts();
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
