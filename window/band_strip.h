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
inline constexpr double kBandPitch = 30;   // from one band to the next
inline constexpr double kBandGap = 3;      // between two bands
inline constexpr double kBandHeight = 70;
inline constexpr double kOriginLeft = 10;  // band positions count from here
inline constexpr double kBandBottom = 10;  // bottom edge of every band
inline constexpr double kOriginRight = kOriginLeft + kBandPitch;
inline constexpr double kBandTop = kBandBottom + kBandHeight;

// x range of the band at one position, left to right.
struct BandSpan {
    double a;
    double b;
};

// By band position 1..6, the same in every scheme. The fifth band is wider by
// 2 × kBandGap and the sixth moves right by as much, keeping a gap of 3.
inline constexpr std::array<BandSpan, 6> kBandSpans{{
    {kOriginLeft + 1 * kBandPitch + kBandGap, kOriginRight + 1 * kBandPitch},
    {kOriginLeft + 2 * kBandPitch + kBandGap, kOriginRight + 2 * kBandPitch},
    {kOriginLeft + 3 * kBandPitch + kBandGap, kOriginRight + 3 * kBandPitch},
    {kOriginLeft + 4 * kBandPitch + kBandGap, kOriginRight + 4 * kBandPitch},
    {kOriginLeft + 5 * kBandPitch + kBandGap, kOriginRight + 5 * kBandPitch + 2 * kBandGap},
    {kOriginLeft + 6 * kBandPitch + kBandGap + 2 * kBandGap, kOriginRight + 6 * kBandPitch + 2 * kBandGap},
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
