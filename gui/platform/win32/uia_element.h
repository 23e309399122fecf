#pragma once
// The UI Automation face of a window's accessible tree: one provider per
// node of the model, the frame's being the fragment root the window answers
// for UiaRootObjectId. Free-threaded like the MSAA face: every call reads
// the tree's snapshot and nothing else; actions go to Tk's thread.

#include <memory>

#include "gui/platform/win32/accessible_snapshot.h"
#include "gui/platform/win32/uia_declarations.h"

namespace gui::platform::win32 {

// A new provider for `node`, with one reference held by the caller. The
// root (the frame) is hosted by `host`, the window that answered; every
// element keeps it, as UI Automation finds their runtime ids through it.
IRawElementProviderSimple* newUiaElement(std::shared_ptr<AccessibleTree> tree, int node, HWND host);

// The control type a node is shown as.
CONTROLTYPEID controlTypeOf(a11y::Role role);

}  // namespace gui::platform::win32
