#include "window/refresh_tab.h"

#include <string>

#include "core/evaluation.h"
#include "window/window_layout.h"

namespace window {

void refreshTab(gui::Window& window, const gui::Values& values, core::BandScheme scheme, const Strips& strips) {
    // The values outlive this call, so the names can be borrowed.
    core::SlotColours colours;
    for (const core::BandSlot& slot : core::slotsOf(scheme)) {
        colours.set(slot.number, values.at(selectorKey(scheme, slot.number)));
    }
    const core::Evaluation evaluation = core::evaluateBands(scheme, colours);
    paintStrip(window, strips.of(scheme), colours);
    const TabKeys& keys = tabKeysOf(scheme);
    window.setText(keys.firstLineKey, evaluation.lines.deger1);
    window.setText(keys.secondLineKey, evaluation.lines.deger2);
}

}  // namespace window
