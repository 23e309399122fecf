#pragma once
// The light-blue strip at the top of each tab on which every band of the
// scheme stands as an outlined rectangle, filled with the colours chosen in
// the tab's selectors.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour_tables.h"
#include "core/evaluation.h"
#include "gui/window.h"

namespace window {

// Canvas units, origin bottom-left, y upwards.
inline constexpr double genislik = 30;   // pitch from one band to the next
inline constexpr double aralik = 3;      // gap
inline constexpr double yukseklik = 70;  // band height
inline constexpr double x1 = 10;         // left origin
inline constexpr double y1 = 10;         // bottom edge of every band
inline constexpr double x2 = x1 + genislik;
inline constexpr double y2 = y1 + yukseklik;

// x range of the band at one position, left to right.
struct BandSpan {
    double a;
    double b;
};

// By band position 1..6, the same in every scheme. The fifth band is wider by
// 2 × aralik and the sixth moves right by as much, keeping a gap of 3.
inline constexpr std::array<BandSpan, 6> kBandSpans{{
    {x1 + 1 * genislik + aralik, x2 + 1 * genislik},
    {x1 + 2 * genislik + aralik, x2 + 2 * genislik},
    {x1 + 3 * genislik + aralik, x2 + 3 * genislik},
    {x1 + 4 * genislik + aralik, x2 + 4 * genislik},
    {x1 + 5 * genislik + aralik, x2 + 5 * genislik + 2 * aralik},
    {x1 + 6 * genislik + aralik + 2 * aralik, x2 + 6 * genislik + 2 * aralik},
}};

static_assert(kBandSpans[0].a == 43 && kBandSpans[0].b == 70);
static_assert(kBandSpans[3].a == 133 && kBandSpans[3].b == 160);
static_assert(kBandSpans[4].a == 163 && kBandSpans[4].b == 196);
static_assert(kBandSpans[5].a == 199 && kBandSpans[5].b == 226);

inline constexpr std::string_view kBandOutline = "darkgray";

// One tab's strip: its canvas and the handles of its rectangles in band order
// (rectangle41, rectangle42, ... on graph4).
struct BandStrip {
    core::BandScheme scheme;
    std::string canvasKey;
    std::vector<gui::CanvasItem> rectangles;
};

// Draws the scheme's rectangles, outlined and unfilled, so the strip's own
// colour shows through until the first paint.
BandStrip drawStrip(gui::Window& window, std::string_view canvasKey, core::BandScheme scheme);

// The strip as a screen reader names it: the chosen colours in band order,
// "Sarı, Mor, Kırmızı, Altın".
std::string stripName(core::BandScheme scheme, const core::SlotColours& colours);

// Fills each rectangle with the display colour of the colour chosen for its
// band, and names the strip; the rectangles follow band order, so the third
// one of a 5- or 6-band strip shows slot 5, the third digit.
void paintStrip(gui::Window& window, const BandStrip& strip, const core::SlotColours& colours);

// The three strips, drawn once at start-up in the order graph4, graph5, graph6.
struct Strips {
    BandStrip graph4;
    BandStrip graph5;
    BandStrip graph6;
    const BandStrip& of(core::BandScheme scheme) const;
};

Strips drawStrips(gui::Window& window);

}  // namespace window
