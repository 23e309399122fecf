/*
 * Draws one strip of band rectangles per scheme and later fills them from the chosen colours.
 * drawStrips has to run first: it creates the canvas items, and paintStrip finds them again
 * through the canvas key and handles kept in each BandStrip. Painting also renames the strip, so
 * its accessible name follows its colours.
 */
#include "window/band_strip.h"

#include "window/window_layout.h"

namespace window {

BandStrip drawStrip(gui::Window& window, std::string_view canvasKey, core::BandScheme scheme) {
    BandStrip strip{scheme, std::string(canvasKey), {}};
    const auto bands = static_cast<std::size_t>(core::bandCount(scheme));
    strip.rectangles.reserve(bands);
    for (std::size_t i = 0; i < bands; ++i) {
        // kBandSpans has six entries, so a scheme may have at most six bands. The first rectangle
        // runs from (43, 10) to (70, 80).
        const BandSpan& span = kBandSpans[i];
        strip.rectangles.push_back(window.drawRectangle(canvasKey, gui::Point{span.a, kBandBottom}, gui::Point{span.b, kBandTop},
                                                        kBandOutline));
    }
    return strip;
}

std::string stripName(core::BandScheme scheme, const core::SlotColours& colours) {
    std::string name;
    for (const core::BandSlot& slot : core::slotsOf(scheme)) {
        if (!name.empty()) name += ", ";
        name += colours.get(slot.number);
    }
    return name;
}

void paintStrip(gui::Window& window, const BandStrip& strip, const core::SlotColours& colours) {
    const auto slots = core::slotsOf(strip.scheme);
    // Slots and rectangles are paired by position; the double bound stops at the shorter list, so
    // neither is read past its end.
    for (std::size_t i = 0; i < slots.size() && i < strip.rectangles.size(); ++i) {
        window.setFill(strip.canvasKey, strip.rectangles[i], core::displayColour(colours.get(slots[i].number)));
    }
    // A screen reader cannot see the colours: it reads them out.
    window.setAccessibleName(strip.canvasKey, stripName(strip.scheme, colours));
}

const BandStrip& Strips::of(core::BandScheme scheme) const {
    switch (scheme) {
        case core::BandScheme::Bands4: return graph4;
        case core::BandScheme::Bands5: return graph5;
        case core::BandScheme::Bands6: return graph6;
    }
    return graph4;  // unreachable: every scheme is listed above
}

Strips drawStrips(gui::Window& window) {
    using core::BandScheme;
    BandStrip graph4 = drawStrip(window, tabKeysOf(BandScheme::Bands4).canvasKey, BandScheme::Bands4);
    BandStrip graph5 = drawStrip(window, tabKeysOf(BandScheme::Bands5).canvasKey, BandScheme::Bands5);
    BandStrip graph6 = drawStrip(window, tabKeysOf(BandScheme::Bands6).canvasKey, BandScheme::Bands6);
    return Strips{std::move(graph4), std::move(graph5), std::move(graph6)};
}

}  // namespace window
