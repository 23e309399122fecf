#include "window/refresh_tab.h"

#include <string>

#include "core/evaluation.h"
#include "window/window_layout.h"

namespace window {
namespace {

// The values outlive the colours, so the names can be borrowed.
core::SlotColours chosenColours(const gui::Values& values, core::BandScheme scheme) {
    core::SlotColours colours;
    for (const core::BandSlot& slot : core::slotsOf(scheme)) {
        colours.set(slot.number, values.at(selectorKey(scheme, slot.number)));
    }
    return colours;
}

}  // namespace

void refreshTab(gui::Window& window, const gui::Values& values, core::BandScheme scheme, const Strips& strips) {
    const core::SlotColours colours = chosenColours(values, scheme);
    const core::Evaluation evaluation = core::evaluateBands(scheme, colours);
    paintStrip(window, strips.of(scheme), colours);
    const TabKeys& keys = tabKeysOf(scheme);
    window.setText(keys.firstLineKey, evaluation.lines.deger1);
    window.setText(keys.secondLineKey, evaluation.lines.deger2);
}

void describeTab(gui::Window& window, const gui::Values& values, core::BandScheme scheme, const Strips& strips) {
    const core::SlotColours colours = chosenColours(values, scheme);
    const std::string deger1 = core::evaluateBands(scheme, colours).lines.deger1;
    // Every selector, not only the one just picked: the user may go back to
    // any of them, and each must say the result the tab has now.
    for (const core::BandSlot& slot : core::slotsOf(scheme)) {
        window.setAccessibleDescription(selectorKey(scheme, slot.number), deger1);
    }
    window.setAccessibleName(strips.of(scheme).canvasKey, stripName(scheme, colours));
}

}  // namespace window
