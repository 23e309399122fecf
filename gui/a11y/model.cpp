/*
 * Builds the node tree of one window and keeps it current. buildModel runs a ModelBuilder once: it
 * appends the elements in layout order, then the context menus, links selectors to result lines
 * and hides the contents of pages not selected, writing fields directly. Later changes go through
 * Model's setters, which return early when nothing differs and otherwise write first and then tell
 * the listener. Nodes name each other by their index in `nodes`; no node is ever removed from it,
 * so an index stays good, and a closed menu is only unlinked from the frame.
 */
#include "gui/a11y/model.h"

#include <algorithm>
#include <utility>

#include "gui/tcl/tk_paths.h"

namespace gui::a11y {

// Linear search. kNoNode comes back for an element that got no node, such as a spacer label.
int Model::nodeOfElement(std::size_t element) const {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].element == element) return static_cast<int>(i);
    return kNoNode;
}

void Model::setName(int node, std::string_view name) {
    // at() makes a bad index throw; kNoNode cast to size_t is far past the end, so callers must
    // check for it first.
    Node& n = nodes.at(static_cast<std::size_t>(node));
    if (n.name == name) return;
    n.name.assign(name);
    if (listener != nullptr) listener->nameChanged(node);
}

void Model::setDescription(int node, std::string_view description) {
    Node& n = nodes.at(static_cast<std::size_t>(node));
    if (n.description == description) return;
    n.description.assign(description);
    if (listener != nullptr) listener->descriptionChanged(node);
}

void Model::setText(int node, std::string_view text) {
    Node& n = nodes.at(static_cast<std::size_t>(node));
    if (n.text == text) return;
    // The old text is moved out before the new one goes in, because the listener is given both
    // states: `before` here, the new text in the node.
    std::string before = std::move(n.text);
    n.text.assign(text);
    // A label's name follows its text without the trailing blanks. nameChanged is not called for
    // it; textChanged is the only notice.
    if (n.role == Role::Label) n.name.assign(trimmedName(text));
    if (listener != nullptr) listener->textChanged(node, before);
}

void Model::setState(int node, State state, bool on) {
    Node& n = nodes.at(static_cast<std::size_t>(node));
    // The masked bit is turned into a bool before comparing, so `state` should be a single flag.
    // With Visible | Showing | Enabled (896), clearing Showing (128) leaves 768; clearing it again
    // returns here and tells nobody.
    if (((n.states & state) != 0) == on) return;
    n.states = on ? (n.states | state) : (n.states & ~static_cast<unsigned>(state));
    if (listener != nullptr) listener->stateChanged(node, state, on);
}

// `child` is a position among the node's children, not a node index. Page contents change first,
// then the two Selected states, and selectionChanged comes last, when the tree already agrees with
// it.
void Model::select(int node, int child) {
    Node& n = nodes.at(static_cast<std::size_t>(node));
    if (n.selected == child) return;
    const int before = n.selected;
    n.selected = child;
    // Positions become node indexes here. kNoNode or a position past the last child gives kNoNode,
    // and the steps below then skip that side.
    const int beforeNode = before >= 0 && static_cast<std::size_t>(before) < n.children.size()
                               ? n.children[static_cast<std::size_t>(before)] : kNoNode;
    const int afterNode = child >= 0 && static_cast<std::size_t>(child) < n.children.size()
                              ? n.children[static_cast<std::size_t>(child)] : kNoNode;
    if (n.role == Role::PageTabList) {
        // Hidden first: a screen reader never sees two pages showing at once.
        if (beforeNode != kNoNode) showInside(beforeNode, false);
        if (afterNode != kNoNode) showInside(afterNode, true);
    }
    if (beforeNode != kNoNode) setState(beforeNode, Selected, false);
    if (afterNode != kNoNode) setState(afterNode, Selected, true);
    if (listener != nullptr) listener->selectionChanged(node);
}

void Model::setShown(int node, bool shown) {
    // Two states, so the listener can hear two changes for one node.
    setState(node, Showing, shown);
    setState(node, Visible, shown);
}

void Model::showInside(int node, bool shown) {
    // This reference is held across the recursion and the listener's calls; it stays valid only
    // because none of them may add to `nodes`. The node itself is left alone: a page's heading
    // remains on screen when its contents go.
    const Node& n = nodes.at(static_cast<std::size_t>(node));
    for (const int child : n.children) {
        if (n.role == Role::ComboBox) continue;  // its list: open or closed, not the page
        setShown(child, shown);
        showInside(child, shown);
    }
}

void Model::showList(int comboBox, bool open) {
    // Relies on the two levels addSelector builds: the combo box holds a list, the list holds the
    // entries. The Expanded state is not touched here.
    const Node& combo = nodes.at(static_cast<std::size_t>(comboBox));
    for (const int list : combo.children) {
        setShown(list, open);
        for (const int item : nodes.at(static_cast<std::size_t>(list)).children) setShown(item, open);
    }
}

bool Model::menuOpen(int menu) const {
    // Being among the frame's children is what counts as open; no separate flag exists that could
    // disagree.
    const std::vector<int>& shown = nodes.at(static_cast<std::size_t>(kFrame)).children;
    return std::find(shown.begin(), shown.end(), menu) != shown.end();
}

void Model::showMenu(int menu, bool open) {
    if (menuOpen(menu) == open) return;
    std::vector<int>& shown = nodes.at(static_cast<std::size_t>(kFrame)).children;
    // The position is taken before anything changes. Opening on a frame with three children gives
    // 3, the place push_back fills; closing looks the menu up while it is still linked.
    const int index = open ? static_cast<int>(shown.size()) : indexInParent(menu);
    if (open) shown.push_back(menu);
    // The states change while the menu is linked, after joining and before leaving, so a listener
    // that walks the tree on stateChanged can still find the menu under the frame.
    setShown(menu, open);
    for (const int item : nodes.at(static_cast<std::size_t>(menu)).children) setShown(item, open);
    if (!open) shown.erase(shown.begin() + index);
    if (listener != nullptr) listener->childrenChanged(kFrame, menu, index, open);
}

void Model::focus(int node) {
    if (node == focused_) {
        // Back in a window that was left: a screen reader hears where it is again.
        if (node != kNoNode && (nodes.at(static_cast<std::size_t>(node)).states & Focused) == 0) {
            // Only reached when blur() has taken the state away; focusing a node that still has it
            // is silent.
            setState(node, Focused, true);
            if (listener != nullptr) listener->focused(node);
        }
        return;
    }
    const int before = focused_;
    // Recorded before any state is told, so a listener calling focusedNode() gets the new node.
    // The old one loses Focused first, so two nodes never hold it together.
    focused_ = node;
    if (before != kNoNode) setState(before, Focused, false);
    if (node != kNoNode) {
        setState(node, Focused, true);
        if (listener != nullptr) listener->focused(node);
    }
}

void Model::blur() {
    // `focused_` is kept on purpose: focus() recognises the same node by it and gives the state
    // back.
    if (focused_ != kNoNode) setState(focused_, Focused, false);
}

std::string_view trimmedName(std::string_view caption) {
    // Only trailing blanks go; leading ones stay. "Renk  " has its last other character at 3 and
    // gives the first 4. A caption of blanks alone gives an empty view. The result points into
    // `caption`, which must outlive it.
    const auto end = caption.find_last_not_of(" \t\n");
    return end == std::string_view::npos ? std::string_view{} : caption.substr(0, end + 1);
}

namespace {

using tcl::isBelow;
using tcl::parentPath;

// Good for one build(), which moves the model out. What cannot be settled while elements are still
// arriving waits in `menus_` and `results_`.
class ModelBuilder {
public:
    ModelBuilder(std::string_view applicationName, std::string_view title) {
        // These two must come first, to land on kApplication (0) and kFrame (1). They are linked
        // by hand because append() needs a parent and the application has none.
        Node application;
        application.role = Role::Application;
        application.name = std::string(applicationName);
        model_.nodes.push_back(std::move(application));
        Node frame;
        frame.role = Role::Frame;
        frame.name = std::string(title);
        frame.parent = Model::kApplication;
        model_.nodes.push_back(std::move(frame));
        model_.nodes[0].children.push_back(Model::kFrame);
    }

    Model build(const std::vector<ElementView>& elements) {
        for (std::size_t i = 0; i < elements.size(); ++i) add(i, elements[i]);
        // After every element, so that the menus leave the others' numbers as they are.
        for (const auto& [label, entries] : menus_) addMenu(label, entries);
        // Runs after all elements, since a selector usually comes before the result lines it leads
        // to.
        linkResults();
        // What the pages not shown hold is not on screen.
        for (std::size_t n = 0; n < model_.nodes.size(); ++n) {
            // The tabs themselves stay showing; only what lies inside the unselected ones is
            // hidden. A group with no selected child has all its pages hidden.
            const Node& group = model_.nodes[n];
            if (group.role != Role::PageTabList) continue;
            for (std::size_t t = 0; t < group.children.size(); ++t)
                if (static_cast<int>(t) != group.selected) hideInside(group.children[t]);
        }
        // The explicit move is needed: a member returned by name would be copied.
        return std::move(model_);
    }

private:
    // The elements sharing one parent window, by column. An element without a node still takes its
    // place, so columns line up between rows.
    struct RowSeen {
        std::string rowPath;
        std::vector<int> nodes;  // kNoNode where an element has none
    };

    int append(Node node, bool linked = true) {
        // The new index is the size before the push. The push may reallocate `nodes`, so a Node
        // reference taken before this call must not be used after it; callers keep indexes
        // instead.
        const int id = static_cast<int>(model_.nodes.size());
        if (linked) model_.nodes[static_cast<std::size_t>(node.parent)].children.push_back(id);
        model_.nodes.push_back(std::move(node));
        return id;
    }

    // A label's context menu: made now, linked to the frame only while open.
    void addMenu(int label, const std::vector<std::string>& entries) {
        Node menu;
        menu.role = Role::Menu;
        menu.parent = Model::kFrame;
        // Replaces the default states, so the menu starts neither Showing nor Visible until
        // showMenu() opens it. Its parent is the frame even while unlinked, which lets
        // indexInParent() find it once open.
        menu.states = Enabled;
        const int id = append(std::move(menu), false);
        model_.nodes[static_cast<std::size_t>(label)].menu = id;
        for (const std::string& entry : entries) {
            Node item;
            item.role = Role::MenuItem;
            item.name = entry;
            item.parent = id;
            item.states = Enabled | Focusable;
            item.action = "click";
            append(std::move(item));
        }
    }

    // The innermost tab or tab group holding the path; the frame otherwise.
    int containerOf(std::string_view path) const {
        // An outer container is recorded before those inside it, so searching from the end meets
        // the innermost first: with .n and .n.f recorded, .n.f.a is tried against .n.f before .n.
        for (auto it = containers_.rbegin(); it != containers_.rend(); ++it)
            if (isBelow(path, model_.nodes[static_cast<std::size_t>(*it)].path)) return *it;
        return Model::kFrame;
    }

    // The row the element stands in, and the one before it in the same container.
    RowSeen& rowOf(std::string_view path, const RowSeen** above) {
        const std::string_view rowPath = parentPath(path);
        *above = nullptr;
        // Only the last row is compared, so the elements of a row must follow one another; a path
        // that returns later opens a new row.
        if (rows_.empty() || rows_.back().rowPath != rowPath) {
            rows_.push_back(RowSeen{std::string(rowPath), {}});
        }
        const std::string_view container = parentPath(rowPath);
        // Skips the current row, which is always the last. Both the result and `above` point into
        // `rows_` and hold only until the next call adds a row.
        for (auto it = rows_.rbegin() + 1; it != rows_.rend(); ++it) {
            if (parentPath(it->rowPath) == container) {
                *above = &*it;
                break;
            }
        }
        return rows_.back();
    }

    void add(std::size_t index, const ElementView& element) {
        using Kind = ElementView::Kind;
        const RowSeen* above = nullptr;
        RowSeen* row = element.kind == Kind::Tab ? nullptr : &rowOf(element.path, &above);
        // The number of elements already in the row is this one's column; it is read before the
        // push at the end.
        const std::size_t column = row != nullptr ? row->nodes.size() : 0;
        Node node;
        node.parent = containerOf(element.path);
        node.path = element.path;
        node.element = index;
        int id = kNoNode;
        switch (element.kind) {
            case Kind::Label:
                // `id` stays kNoNode, yet is still pushed into the row, so the headings after a
                // spacer keep their columns. An empty label that is keyed does get a node.
                if (element.text.empty() && !element.keyed) break;  // a spacer
                node.role = Role::Label;
                node.text = element.text;
                node.name = std::string(trimmedName(element.text));
                id = append(std::move(node));
                if (!element.menu.empty()) menus_.emplace_back(id, element.menu);
                if (element.result) results_.push_back(id);
                break;
            case Kind::Button:
                node.role = Role::PushButton;
                node.name = element.text;
                node.action = "click";
                node.states |= Focusable;
                id = append(std::move(node));
                break;
            case Kind::Canvas:
                node.role = Role::Image;
                node.name = element.text;
                id = append(std::move(node));
                break;
            case Kind::Selector: id = addSelector(std::move(node), element, above, column); break;
            case Kind::TabGroup:
                node.role = Role::PageTabList;
                node.states |= Focusable;
                node.selected = element.visibleTab;
                id = append(std::move(node));
                containers_.push_back(id);
                break;
            case Kind::Tab: {
                node.role = Role::PageTab;
                node.name = element.text;
                node.states |= Selectable;
                const int group = node.parent;
                id = append(std::move(node));
                // Fetched after append(), which may have moved the nodes. The new tab is the last
                // child, so its position is size - 1: with visibleTab 1, the second tab finds 2 -
                // 1 == 1 and is Selected.
                const Node& groupNode = model_.nodes[static_cast<std::size_t>(group)];
                if (groupNode.role == Role::PageTabList &&
                    groupNode.selected == static_cast<int>(groupNode.children.size()) - 1)
                    model_.nodes[static_cast<std::size_t>(id)].states |= Selected;
                // Elements that come later and lie below this tab's path now become its children.
                containers_.push_back(id);
                break;
            }
        }
        if (row != nullptr) row->nodes.push_back(id);
    }

    // Each selector to the result lines in the same tab (or both outside any).
    void linkResults() {
        for (std::size_t n = 0; n < model_.nodes.size(); ++n) {
            Node& selector = model_.nodes[n];
            if (selector.role != Role::ComboBox) continue;
            for (const int line : results_) {
                Node& result = model_.nodes[static_cast<std::size_t>(line)];
                // Parents come from containerOf(), so equal parents mean the same innermost tab.
                // Links go both ways; `nodes` does not grow here, so both references hold.
                if (result.parent != selector.parent) continue;
                selector.flowsTo.push_back(line);
                result.flowsFrom.push_back(static_cast<int>(n));
            }
        }
    }

    void hideInside(int id) {
        const Node& n = model_.nodes[static_cast<std::size_t>(id)];
        // A combo box has been hidden by its parent's loop already, and its list starts hidden, so
        // there is nothing to do inside. Unlike showInside(), this tells no listener.
        if (n.role == Role::ComboBox) return;
        for (const int child : n.children) {
            model_.nodes[static_cast<std::size_t>(child)].states &= ~static_cast<unsigned>(Showing | Visible);
            hideInside(child);
        }
    }

    int addSelector(Node node, const ElementView& element, const RowSeen* above, std::size_t column) {
        node.role = Role::ComboBox;
        node.action = "press";
        node.states |= Focusable | Expandable;
        // The heading stands in the same column of the row above: if that row holds nodes 4 and 5,
        // the selector in column 1 gets 5. A missing or shorter row, or a spacer there, gives
        // kNoNode and the selector stays unnamed.
        const int heading = above != nullptr && column < above->nodes.size() ? above->nodes[column] : kNoNode;
        if (heading != kNoNode && model_.nodes[static_cast<std::size_t>(heading)].role == Role::Label) {
            node.labelledBy = heading;
            node.name = model_.nodes[static_cast<std::size_t>(heading)].name;
        }
        const int id = append(std::move(node));
        // The back link has to wait for append(), which is where the selector's index becomes
        // known.
        if (heading != kNoNode && model_.nodes[static_cast<std::size_t>(id)].labelledBy == heading)
            model_.nodes[static_cast<std::size_t>(heading)].labelFor = id;

        Node list;
        list.role = Role::List;
        list.parent = id;
        list.states = Enabled;  // shown only while it is open
        const int listId = append(std::move(list));
        for (std::size_t i = 0; i < element.entries.size(); ++i) {
            Node item;
            item.role = Role::ListItem;
            item.name = element.entries[i];
            item.parent = listId;
            // Shown only while the list is open. Not selectable, as GTK's menu
            // items are not: a screen reader would follow every entry but the
            // chosen one with "not selected".
            item.states = Enabled;
            item.action = "click";
            // The choice is matched by its text. Entries are appended in order, so `i` is also the
            // child's position, as select() expects. If none matches, the list keeps kNoNode.
            if (element.entries[i] == element.value) {
                item.states |= Selected;
                model_.nodes[static_cast<std::size_t>(listId)].selected = static_cast<int>(i);
            }
            append(std::move(item));
        }
        return id;
    }

    Model model_;
    std::vector<std::pair<int, std::vector<std::string>>> menus_;  // label, entries
    // Tab groups and tabs in the order they were added; containerOf() depends on that order.
    std::vector<int> containers_;
    std::vector<int> results_;  // result lines, in layout order
    std::vector<RowSeen> rows_;
};

}  // namespace

// The views are copied into the nodes, so the result does not depend on the arguments' lifetime.
Model buildModel(std::string_view applicationName, std::string_view title, const std::vector<ElementView>& elements) {
    return ModelBuilder(applicationName, title).build(elements);
}

}  // namespace gui::a11y
