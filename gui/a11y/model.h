#pragma once
// A window as assistive technologies see it: a tree of nodes with roles,
// names, states and relations, built from the element kinds and kept current
// as the window changes. Plain data, no toolkit: the tree plugin reads it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gui/element_kind.h"
#include "gui/geometry.h"

namespace gui::a11y {

enum class Role { Application, Frame, Filler, PageTabList, PageTab, ComboBox, List, ListItem, Label, Image, PushButton, Menu, MenuItem };

enum State : unsigned {
    Active = 1u << 0,
    Focusable = 1u << 1,
    Focused = 1u << 2,
    Selectable = 1u << 3,
    Selected = 1u << 4,
    Expandable = 1u << 5,
    Expanded = 1u << 6,
    Showing = 1u << 7,
    Visible = 1u << 8,
    Enabled = 1u << 9,
};

inline constexpr int kNoNode = -1;
inline constexpr std::size_t kNoElement = static_cast<std::size_t>(-1);

struct Node {
    Role role = Role::Filler;
    std::string name{};
    std::string description{};
    std::string text{};  // labels: exactly what is shown
    int parent = kNoNode;
    std::vector<int> children{};
    int labelledBy = kNoNode;
    int labelFor = kNoNode;
    // Reading order beyond the tree: a selector leads to the result lines of
    // its tab, each of which leads back to its selectors.
    std::vector<int> flowsTo{};
    std::vector<int> flowsFrom{};
    unsigned states = Visible | Showing | Enabled;
    int selected = kNoNode;  // page tab list, list: index of the selected child
    std::string action{};    // "press", "click" or none
    std::string path{};      // Tk window whose rectangle it has; empty: its parent's
    std::size_t element = kNoElement;  // the window's element it stands for
    int menu = kNoNode;  // a label: its context menu, in the tree only while open
};

// A node's rectangle on the screen.
using Extents = ScreenArea;

// Told of every change, after it is made.
class ModelListener {
public:
    virtual ~ModelListener() = default;
    virtual void nameChanged(int node) = 0;
    virtual void descriptionChanged(int node) = 0;
    virtual void textChanged(int node, const std::string& before) = 0;
    virtual void stateChanged(int node, State state, bool on) = 0;
    virtual void selectionChanged(int node) = 0;
    virtual void focused(int node) = 0;
    // `child` joined `parent`'s children at `index`, or left from there.
    virtual void childrenChanged(int parent, int child, int index, bool added) = 0;
};

// Node 0 is the application, node 1 the window's frame.
class Model {
public:
    std::vector<Node> nodes;
    ModelListener* listener = nullptr;

    static constexpr int kApplication = 0;
    static constexpr int kFrame = 1;

    int nodeOfElement(std::size_t element) const;
    // Inline: the tree plugin asks it too.
    int indexInParent(int node) const {
        if (node <= 0 || static_cast<std::size_t>(node) >= nodes.size()) return -1;
        const int parent = nodes[static_cast<std::size_t>(node)].parent;
        if (parent < 0) return -1;
        const std::vector<int>& siblings = nodes[static_cast<std::size_t>(parent)].children;
        for (std::size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == node) return static_cast<int>(i);
        return -1;
    }

    void setName(int node, std::string_view name);
    void setDescription(int node, std::string_view description);
    void setText(int node, std::string_view text);
    void setState(int node, State state, bool on);
    // Marks child `child` of a page tab list or list selected (and the
    // others not); kNoNode for none. A page tab list shows the selected
    // page's contents and hides the others', before it tells the selection.
    void select(int node, int child);
    // A combo box's list opened or closed: it and its entries are showing
    // only while it is open.
    void showList(int comboBox, bool open);
    // A label's context menu opened or closed: a child of the frame, with
    // its entries, only while it is open.
    void showMenu(int menu, bool open);
    bool menuOpen(int menu) const;
    // Moves the focus to `node` (kNoNode: nowhere in the window). Given the
    // node that has it after blur(), gives it back and tells it again.
    void focus(int node);
    // The window lost the keyboard: the focused node keeps its place, not its
    // focused state, as GTK's widgets do while their window is inactive.
    void blur();
    int focusedNode() const { return focused_; }

private:
    // Showing and Visible on everything inside `node` (its page's contents),
    // except the lists of combo boxes, which follow their own opening.
    void showInside(int node, bool shown);
    void setShown(int node, bool shown);

    int focused_ = kNoNode;
};

// An element as the model builder needs to know it.
struct ElementView {
    using Kind = ElementKind;
    Kind kind = Kind::Label;
    std::string path{};
    std::string text{};  // label or button caption, tab title; canvas name
    std::vector<std::string> entries{};  // selector
    std::string value{};  // selector: the chosen entry
    int visibleTab = 0;   // tab group
    bool keyed = false;
    std::vector<std::string> menu{};  // label: its context menu's entries
    bool result = false;  // label: shows what the selectors beside it produce
};

// The tree of one window from its elements in layout order (each a child of
// the Tk window its path lies in): tab groups hold their tabs, a tab the
// elements inside it, a selector is labelled by the label standing at the
// same place in the row above and flows to the result lines of its tab.
Model buildModel(std::string_view applicationName, std::string_view title, const std::vector<ElementView>& elements);

// A heading without the blanks that pad it.
std::string_view trimmedName(std::string_view caption);

}  // namespace gui::a11y
