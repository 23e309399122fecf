#pragma once
// One ATK object per node of a window's model: the GObject behind it, of a
// type made once per set of interfaces (object_kinds.h), and what every
// interface asks of it.

#include <atk/atk.h>

#include <cstddef>
#include <string>

#include "gui/a11y/model.h"

namespace gui::platform::atk {

class Tree;

// The application object has window == kApplicationWindow.
constexpr std::size_t kApplicationWindow = static_cast<std::size_t>(-1);

struct Accessible {
    AtkObject parent;
    Tree* tree;
    std::size_t window;
    int node;
};

inline Accessible* self(gpointer object) { return reinterpret_cast<Accessible*>(object); }

// The node behind an object; nullptr once the tree or the node is gone.
const a11y::Node* nodeOf(gpointer object);

// The rectangle the program's widget has on screen.
a11y::Extents extentsOf(gpointer object);

AtkObject* newAccessible(Tree* tree, std::size_t window, int node, a11y::Role role, const std::string& name,
                         const std::string& description);

// Each interface's functions, set on a type that carries it.
void componentInit(gpointer iface, gpointer);
void textInit(gpointer iface, gpointer);
void selectionInit(gpointer iface, gpointer);
void actionInit(gpointer iface, gpointer);
void imageInit(gpointer iface, gpointer);

// Component's rectangle, which Image shares.
void getExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type);

}  // namespace gui::platform::atk
