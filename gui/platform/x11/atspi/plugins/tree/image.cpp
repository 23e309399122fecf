/*
 * Answers ATK's image queries from the object's node and its on-screen rectangle, holding no image
 * data of its own.
 */
#include "gui/platform/x11/atspi/plugins/tree/accessible.h"

#include "gui/platform/x11/atspi/plugins/tree/tree.h"

namespace gui::platform::atk {

using a11y::Node;

// Image: the strip, described by its name.
namespace {

// The string is borrowed from the node, so the caller must neither free it nor keep it past a
// change to the node.
const gchar* imageDescription(AtkImage* image) {
    const Node* node = nodeOf(image);
    return node != nullptr ? node->name.c_str() : nullptr;
}

void imageSize(AtkImage* image, gint* width, gint* height) {
    const a11y::Extents e = extentsOf(image);
    if (width != nullptr) *width = e.width;
    if (height != nullptr) *height = e.height;
}

void imagePosition(AtkImage* image, gint* x, gint* y, AtkCoordType type) {
    // getExtents skips null outputs, so only the position is written, already converted to the
    // requested coordinate type.
    getExtents(ATK_COMPONENT(image), x, y, nullptr, nullptr, type);
}

}  // namespace

void imageInit(gpointer iface, gpointer) {
    auto* image = static_cast<AtkImageIface*>(iface);
    image->get_image_description = imageDescription;
    image->get_image_size = imageSize;
    image->get_image_position = imagePosition;
}

}  // namespace gui::platform::atk
