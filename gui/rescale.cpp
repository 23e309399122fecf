/*
 * The callback that followDesktopScale registers receives the desktop's change, looks its window
 * up again and passes both to rescale. There one scale is chosen for the whole Interp and stored,
 * then text, theme and each window not destroyed are brought to it. Window and canvas sizes are
 * worked out from the unscaled figures in the window state, not from the last scaled ones, so
 * rounding does not build up over repeated changes.
 */
#include "gui/rescale.h"

#include <optional>
#include <string>

#include "gui/callback_errors.h"
#include "gui/named_fonts.h"
#include "gui/scale.h"
#include "gui/tcl/layer_error.h"
#include "gui/tcl/tcl_call.h"
#include "gui/themes.h"
#include "gui/tk_scaling.h"

namespace gui {
namespace {

void resizeElements(Interp& interp, WindowState& window) {
    const auto px = [&](int pixels) { return scaledPixels(pixels, interp.scale); };
    for (PlacedElement& element : window.elements) {
        if (element.kind == ElementKind::Canvas) {
            // Set before the items are placed, because toTkRectangle reads this box. A width of
            // 101 at scale 1.25 is 126.25, so 126.
            element.box.pixels = {px(element.pixels.width), px(element.pixels.height)};
            tcl::run(interp.tcl, {element.pathObject.get(), "configure", "-width", element.box.pixels.width,
                                  "-height", element.box.pixels.height});
            for (const CanvasRectangle& item : element.rectangles) {
                const TkRectangle r = toTkRectangle(element.box, item.a, item.b);
                tcl::run(interp.tcl, {element.pathObject.get(), "coords", item.item, r.left, r.top, r.right, r.bottom});
            }
        } else if (element.kind == ElementKind::Label && element.wrapPixels > 0) {
            tcl::run(interp.tcl, {element.pathObject.get(), "configure", "-wraplength", px(element.wrapPixels)});
        }
    }
}

// The window's size at the scale; where the desktop gives a rectangle,
// that rectangle.
void place(Interp& interp, WindowState& window, const std::optional<ScreenArea>& where) {
    std::string geometry;
    if (where) {
        geometry.append(std::to_string(where->width)).append("x").append(std::to_string(where->height));
        // The plus stays before a negative x: "+-8" is 8 pixels beyond the left edge, while "-8"
        // would count from the right.
        geometry.append("+").append(std::to_string(where->x)).append("+").append(std::to_string(where->y));
    } else {
        geometry.append(std::to_string(scaledPixels(window.pixels.width, interp.scale)));
        geometry.append("x").append(std::to_string(scaledPixels(window.pixels.height, interp.scale)));
    }
    tcl::run(interp.tcl, {"wm", "geometry", window.path, geometry});
}

}  // namespace

void rescale(Interp& interp, WindowState& changed, const platform::ScaleChange& change) {
    // Measured against the largest window, not the changed one, since the result applies to them
    // all.
    const double scale = fittingScale(scaleForDpi(change.dpi), interp.largestWindow, change.workArea);
    interp.needsSettle = true;
    // Exact comparison works here: fittingScale returns whole quarters, which a double holds
    // exactly.
    if (scale == interp.scale) {
        if (change.window) place(interp, changed, change.window);
        return;
    }
    // Stored before the loop, as resizeElements and place both read it.
    interp.scale = scale;
    platform::drawTextAtScale(interp.tcl, scale);
    applyTkScaling(interp.tcl, scale, interp.standardFontSizes);
    remeasureNamedFonts(interp);
    if (interp.theme != nullptr) applyColourTheme(interp.tcl, *interp.theme, false, scale);
    for (auto& [serial, window] : interp.windows) {
        if (window->destroyed) continue;
        resizeElements(interp, *window);
        // Other windows get a size without a position, so they stay where they are.
        place(interp, *window, window == &changed ? change.window : std::nullopt);
    }
}

void followDesktopScale(Interp& interp, WindowState& window) {
    Interp* const layer = &interp;
    const int serial = window.serial;
    // The callback keeps a bare pointer to the Interp, which must outlive it.
    platform::followScaleChanges(window.tkWindow, [layer, serial](const platform::ScaleChange& change) {
        // Found by serial: a window closed meanwhile is not touched.
        const auto found = layer->windows.find(serial);
        if (found == layer->windows.end() || found->second->destroyed) return;
        try {
            rescale(*layer, *found->second, change);
        } catch (const Error& e) {
            reportCallbackError(*layer, "following the desktop's scale", e.what());
        }
    });
}

}  // namespace gui
