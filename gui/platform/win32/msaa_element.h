#pragma once
// The MSAA face of a window's accessible tree: one IAccessible per node of
// the model, the frame's being what the window answers for OBJID_CLIENT.
// Free-threaded: every call reads the tree's snapshot and nothing else.
//
// Child ids: CHILDID_SELF is the object itself, 1..n its children by
// position (as AccessibleChildren asks them), and a negative id names any
// node of the window (-node), as the window's WinEvents do.

#include <windows.h>
#include <oleacc.h>

#include <memory>

#include "gui/platform/win32/accessible_snapshot.h"

namespace gui::platform::win32 {

// A new object for `node`, with one reference held by the caller.
IAccessible* newMsaaElement(std::shared_ptr<AccessibleTree> tree, int node);

// The id a WinEvent names the node by (the frame is the client itself).
LONG childIdOf(int node);

// The MSAA role and state bits of a node, as its object reports them.
LONG msaaRoleOf(const SnapshotNode& node);
LONG msaaStateOf(const SnapshotNode& node);

}  // namespace gui::platform::win32
