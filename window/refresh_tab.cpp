#include "window/refresh_tab.h"

#include "window/window_layout.h"

namespace window {

TabResult evaluateTab(const gui::Values& values, core::BandScheme scheme) {
    TabResult result;
    for (const core::BandSlot& slot : core::slotsOf(scheme)) {
        result.colours.set(slot.number, values.at(selectorKey(scheme, slot.number)));
    }
    result.evaluation = core::evaluateBands(scheme, result.colours);
    return result;
}

void refreshTab(gui::Window& window, core::BandScheme scheme, const TabResult& result, const Strips& strips) {
    paintStrip(window, strips.of(scheme), result.colours);
    const TabKeys& keys = tabKeysOf(scheme);
    window.setText(keys.firstLineKey, result.evaluation.lines.deger1);
    window.setText(keys.secondLineKey, result.evaluation.lines.deger2);
}

void describeTab(gui::Window& window, core::BandScheme scheme, const TabResult& result, const Strips& strips) {
    // Every selector, not only the one just picked: the user may go back to
    // any of them, and each must say the result the tab has now.
    for (const core::BandSlot& slot : core::slotsOf(scheme)) {
        window.setAccessibleDescription(selectorKey(scheme, slot.number), result.evaluation.lines.deger1);
    }
    window.setAccessibleName(strips.of(scheme).canvasKey, stripName(scheme, result.colours));
}

}  // namespace window
