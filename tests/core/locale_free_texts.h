#pragma once
// Numbers whose text a locale could change (decimal point, grouping), for
// the tests that run them under another locale.
#include <gtest/gtest.h>

#include "core/evaluation.h"
#include "tests/core/written_numbers.h"

inline void expectLocaleFreeTexts() {
    EXPECT_EQ(coretest::fixed3(1048.95), "1,048.950");
    EXPECT_EQ(coretest::fixed3(1234567.0625), "1,234,567.062");
    EXPECT_EQ(coretest::plain(core::fraction(0.25)), "0.25");
    EXPECT_EQ(coretest::plain(core::whole(1000000000)), "1000000000");
    core::SlotColours colours;
    colours.set(1, "Beyaz");
    colours.set(2, "Beyaz");
    colours.set(5, "Beyaz");
    colours.set(3, "Siyah");
    colours.set(4, "Mavi");
    colours.set(6, "Siyah");
    const core::Evaluation e = core::evaluateBands(core::BandScheme::Bands6, colours);
    EXPECT_EQ(e.lines.deger1, "Direnç değeri 999.000R, toleransı ±0.25, sıcaklık katsayısı da 250ppm/°C dır.");
    EXPECT_EQ(e.lines.deger2, "Direnç, 996.503R ile 1,001.497R arasındadır.");
}

