#pragma once
// The kinds of element a window is built from, as the layer and its
// accessible model both tell them apart (a tab is the page of a tab group).

namespace gui {

enum class ElementKind { Label, Selector, Button, Canvas, TabGroup, Tab };

}  // namespace gui
