#include "gui/a11y/window_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "gui/callback_errors.h"
#include "gui/interp.h"
#include "gui/tcl/layer_error.h"
#include "gui/tcl/tcl_call.h"
#include "gui/tcl/tk_paths.h"
#include "gui/window_state.h"

namespace gui::a11y {
namespace {

using tcl::isWithin;

int intOf(Tcl_Obj* object) {
    int value = -1;
    return Tcl_GetIntFromObj(nullptr, object, &value) == TCL_OK ? value : -1;
}

std::vector<std::string> listOf(Tcl_Obj* list) {
    std::vector<std::string> result;
    tcl::Size count = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(nullptr, list, &count, &items) != TCL_OK) return result;
    for (tcl::Size i = 0; i < count; ++i) result.emplace_back(tcl::textOf(items[i]));
    return result;
}

// The program's file name, as the desktop knows it.
std::string applicationName() {
    const char* executable = Tcl_GetNameOfExecutable();
    if (executable == nullptr) return {};
    const std::string_view path(executable);
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Runs a step of the model where no caller can catch its error: the error
// is reported, and the next event brings the model back in step.
template <class Step>
void guarded(WindowAccess& access, std::string_view doing, Step&& step) noexcept {
    try {
        step();
    } catch (const std::exception& e) {
        access.reportError(doing, e.what());
    } catch (...) {
        access.reportError(doing, "unknown failure");
    }
}

int onGenericEvent(ClientData data, XEvent* event) noexcept {
    auto& access = *static_cast<WindowAccess*>(data);
    int result = 0;  // Tk still handles every event as usual
    if (event->type == KeyPress || event->type == KeyRelease) {
        // A key an assistive technology kept is dropped: 1 stops Tk's own handling.
        guarded(access, "handing a key to assistive technologies", [&] { result = access.onKey(event) ? 1 : 0; });
    } else {
        guarded(access, "following an event for assistive technologies", [&] { access.onTkEvent(event); });
    }
    return result;
}

constexpr int kTraceFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES;

char* onSelectorTrace(ClientData data, Tcl_Interp*, const char*, const char*, int) noexcept {
    auto* traced = static_cast<std::pair<WindowAccess*, int>*>(data);
    guarded(*traced->first, "telling assistive technologies of a pick",
            [&] { traced->first->onSelectorWritten(traced->second); });
    return nullptr;
}

void onActiveCheck(ClientData data) noexcept {
    auto& access = *static_cast<WindowAccess*>(data);
    guarded(access, "checking whether the window is active", [&] { access.checkActive(); });
}

void onLastDescription(ClientData data) noexcept {
    auto& access = *static_cast<WindowAccess*>(data);
    guarded(access, "describing the selector the user is on", [&] { access.describeLast(); });
}

void onListClosed(ClientData data) noexcept {
    auto& access = *static_cast<WindowAccess*>(data);
    guarded(access, "returning the focus from a closed list", [&] { access.returnFocusFromList(); });
}

void onHeldFocusOver(ClientData data) noexcept {
    auto& access = *static_cast<WindowAccess*>(data);
    guarded(access, "moving the focus on from a new tab or an opened list", [&] { access.finishHeldFocus(); });
}

// An action from the accessibility bus, done when the loop services it.
struct ActionEvent {
    Tcl_Event header;
    WindowAccess* access;
    int node;
    int child;
};

int serviceAction(Tcl_Event* event, int flags) noexcept {
    if ((flags & TCL_FILE_EVENTS) == 0) return 0;
    auto* action = reinterpret_cast<ActionEvent*>(event);
    guarded(*action->access, "doing an action asked by an assistive technology",
            [&] { action->access->perform(action->node, action->child); });
    return 1;
}

}  // namespace

void WindowAccess::reportError(std::string_view doing, std::string_view error) noexcept {
    try {
        reportCallbackError(interp_, doing, error);
    } catch (const std::exception&) {  // out of memory: the error at least is said
        std::fprintf(stderr, "tkrows: %.*s\n", static_cast<int>(error.size()), error.data());
    }
}

std::unique_ptr<WindowAccess> WindowAccess::attach(Interp& interp, WindowState& window) {
    if (window.access != nullptr || window.destroyed || window.closedByUs) return nullptr;
    auto access = std::make_unique<WindowAccess>(interp, window);
    window.access = access.get();
    return access;
}

WindowAccess::WindowAccess(Interp& interp, WindowState& window) : interp_(interp), window_(&window) {
    const std::string title(tcl::textOf(tcl::run(interp_.tcl, {"wm", "title", window.path})));
    model_ = buildModel(applicationName(), title, views());
    model_.nodes[Model::kFrame].path = window.path;
    for (std::size_t i = 0; i < window.elements.size(); ++i) {
        const std::string& description = window.elements[i].accessibleDescription;
        const int node = model_.nodeOfElement(i);
        if (node != kNoNode && !description.empty()) model_.nodes[static_cast<std::size_t>(node)].description = description;
    }
    // The pair lives as long as the trace: reserved once, never moved.
    std::size_t selectors = 0;
    for (const Node& node : model_.nodes) selectors += node.role == Role::ComboBox ? 1 : 0;
    traced_.reserve(selectors);
    for (std::size_t n = 0; n < model_.nodes.size(); ++n) {
        const Node& node = model_.nodes[n];
        if (node.role != Role::ComboBox) continue;
        traced_.push_back(Traced{node.path, static_cast<int>(n)});
    }
    for (Traced& traced : traced_) {
        traced.pair = {this, traced.node};
        Tcl_TraceVar2(interp_.tcl, kSelectorVariable, traced.path.c_str(), kTraceFlags, onSelectorTrace, &traced.pair);
    }
    Tk_CreateGenericHandler(onGenericEvent, this);
    // Where the focus is now, as an assistive technology arriving late finds it.
    Tcl_Obj* focus = tcl::run(interp_.tcl, {"focus"});
    const std::string_view focusPath = tcl::textOf(focus);
    if (!focusPath.empty() && isWithin(focusPath, window.path)) {
        model_.nodes[Model::kFrame].states |= Active;
        // In an open list: its combo box is expanded, the entry chosen there focused.
        if (const int combo = comboOfPopdown(focusPath); combo != kNoNode) {
            model_.showList(combo, true);
            model_.setState(combo, Expanded, true);
            focusListItem(combo, chosenIndex(focusPath));
        } else if (const int node = focusNodeOf(focusPath); node != kNoNode) {
            focusOn(node);
        }
    }
}

WindowAccess::~WindowAccess() { detach(); }

void WindowAccess::detach() {
    if (window_ == nullptr) return;
    Tk_DeleteGenericHandler(onGenericEvent, this);
    for (Traced& traced : traced_)
        Tcl_UntraceVar2(interp_.tcl, kSelectorVariable, traced.path.c_str(), kTraceFlags, onSelectorTrace, &traced.pair);
    if (activeCheckPending_) Tcl_CancelIdleCall(onActiveCheck, this);
    activeCheckPending_ = false;
    if (listClosed_ != nullptr) Tcl_DeleteTimerHandler(listClosed_);
    listClosed_ = nullptr;
    closedList_ = kNoNode;
    if (lastDescription_.first != kNoNode) Tcl_CancelIdleCall(onLastDescription, this);
    lastDescription_ = {kNoNode, std::string()};
    dropHeldFocus();
    Tcl_DeleteEvents(
        [](Tcl_Event* event, ClientData data) noexcept -> int {
            return event->proc == serviceAction && reinterpret_cast<ActionEvent*>(event)->access == data ? 1 : 0;
        },
        this);
    if (window_->access == this) window_->access = nullptr;
    window_ = nullptr;
}

void WindowAccess::closing() { detach(); }

std::vector<ElementView> WindowAccess::views() const {
    std::vector<ElementView> views;
    for (const PlacedElement& element : window_->elements) {
        ElementView view;
        view.kind = element.kind;
        view.path = element.path;
        view.keyed = !element.key.empty();
        switch (element.kind) {
            case ElementKind::Label:
                view.text = element.text;
                for (const MenuEntry& entry : element.menu) view.menu.push_back(entry.caption);
                view.result = element.result;
                break;
            case ElementKind::Selector:
                view.entries = listOf(tcl::run(interp_.tcl, {element.pathObject.get(), "cget", "-values"}));
                view.value = element.value;
                break;
            case ElementKind::Button:
                view.text = tcl::textOf(tcl::run(interp_.tcl, {element.pathObject.get(), "cget", "-text"}));
                break;
            case ElementKind::Canvas: view.text = element.accessibleName; break;
            case ElementKind::TabGroup:
                view.visibleTab = intOf(tcl::run(interp_.tcl, {element.pathObject.get(), "index", "current"}));
                break;
            case ElementKind::Tab:
                view.text = tcl::textOf(
                    tcl::run(interp_.tcl, {tcl::parentPath(element.path), "tab", element.pathObject.get(), "-text"}));
                break;
        }
        if (!element.accessibleName.empty()) view.text = element.accessibleName;
        views.push_back(std::move(view));
    }
    return views;
}

Extents WindowAccess::extents(int node) {
    if (window_ == nullptr || node < 0 || static_cast<std::size_t>(node) >= model_.nodes.size()) return {};
    const Node& asked = model_.nodes[static_cast<std::size_t>(node)];
    // Not on screen (a page not shown, a closed list): no rectangle, so that
    // neither a hit test nor a screen reader's comparison of rectangles takes
    // it for what is on screen in its place.
    if (node != Model::kFrame && (asked.states & Showing) == 0) return {};
    if (asked.role == Role::PageTab && asked.parent != kNoNode) {
        const std::string& notebook = model_.nodes[static_cast<std::size_t>(asked.parent)].path;
        Tk_Window tkwin = tcl::windowAt(interp_.tcl, notebook);
        if (tkwin == nullptr) return {};
        Extents heading = tabs_.of(interp_.tcl, notebook, model_.indexInParent(node));
        int x = 0;
        int y = 0;
        Tk_GetRootCoords(tkwin, &x, &y);
        if (heading.width > 0) {
            heading.x += x;
            heading.y += y;
        }
        return heading;
    }
    if (asked.role == Role::ListItem) return entryExtents(node);
    if (asked.role == Role::MenuItem) return menuEntryExtents(node);
    while (node != kNoNode && model_.nodes[static_cast<std::size_t>(node)].path.empty())
        node = model_.nodes[static_cast<std::size_t>(node)].parent;
    if (node == kNoNode) return {};
    const std::string& path = model_.nodes[static_cast<std::size_t>(node)].path;
    Tk_Window tkwin = tcl::windowAt(interp_.tcl, path);
    if (tkwin == nullptr) return {};
    // A menu of the platform's own is not one of Tk's windows on screen.
    if (asked.role == Role::Menu && !Tk_IsMapped(tkwin)) return {};
    Extents extents;
    Tk_GetRootCoords(tkwin, &extents.x, &extents.y);
    extents.width = Tk_Width(tkwin);
    extents.height = Tk_Height(tkwin);
    return extents;
}

Extents WindowAccess::characterExtents(int node, int offset) {
    if (window_ == nullptr || node < 0 || static_cast<std::size_t>(node) >= model_.nodes.size() || offset < 0) return {};
    const Node& asked = model_.nodes[static_cast<std::size_t>(node)];
    if (asked.role != Role::ComboBox || (asked.states & Showing) == 0) return {};
    Tk_Window tkwin = tcl::windowAt(interp_.tcl, asked.path);
    if (tkwin == nullptr || !Tk_IsMapped(tkwin)) return {};
    const std::vector<std::string> box = listOf(tcl::run(interp_.tcl, {asked.path, "bbox", offset}));
    if (box.size() != 4) return {};
    Extents extents;
    Tk_GetRootCoords(tkwin, &extents.x, &extents.y);
    extents.x += std::atoi(box[0].c_str());
    extents.y += std::atoi(box[1].c_str());
    extents.width = std::atoi(box[2].c_str());
    extents.height = std::atoi(box[3].c_str());
    return extents;
}

// An entry of an open list: its line in the drop-down's list box.
Extents WindowAccess::entryExtents(int item) {
    const int list = model_.nodes[static_cast<std::size_t>(item)].parent;
    const int combo = model_.nodes[static_cast<std::size_t>(list)].parent;
    const std::string listbox = tcl::comboListbox(model_.nodes[static_cast<std::size_t>(combo)].path);
    Tk_Window tkwin = tcl::windowAt(interp_.tcl, listbox);
    if (tkwin == nullptr || !Tk_IsMapped(tkwin)) return {};
    const std::vector<std::string> box = listOf(tcl::run(interp_.tcl, {listbox, "bbox", model_.indexInParent(item)}));
    if (box.size() != 4) return {};  // scrolled out of sight
    Extents e;
    Tk_GetRootCoords(tkwin, &e.x, &e.y);
    e.x += std::atoi(box[0].c_str());
    e.y += std::atoi(box[1].c_str());
    // The whole line, as wide as the list box, not only its text.
    e.width = Tk_Width(tkwin) - std::atoi(box[0].c_str()) * 2;
    e.height = std::atoi(box[3].c_str());
    return e;
}

// An entry of an open menu: its line in the menu.
Extents WindowAccess::menuEntryExtents(int item) {
    const std::string& menu = model_.nodes[static_cast<std::size_t>(model_.nodes[static_cast<std::size_t>(item)].parent)].path;
    Tk_Window tkwin = menu.empty() ? nullptr : tcl::windowAt(interp_.tcl, menu);
    if (tkwin == nullptr || !Tk_IsMapped(tkwin)) return {};  // a menu of the platform's own draws itself
    const int index = model_.indexInParent(item);
    const int top = intOf(tcl::run(interp_.tcl, {menu, "yposition", index}));
    const int count = static_cast<int>(model_.nodes[static_cast<std::size_t>(model_.nodes[static_cast<std::size_t>(item)].parent)].children.size());
    const int bottom = index + 1 < count ? intOf(tcl::run(interp_.tcl, {menu, "yposition", index + 1})) : Tk_Height(tkwin);
    Extents e;
    Tk_GetRootCoords(tkwin, &e.x, &e.y);
    e.y += top;
    e.width = Tk_Width(tkwin);
    e.height = bottom - top;
    return e;
}

void WindowAccess::act(int node) { select(node, -1); }

void WindowAccess::focus(int node) { select(node, kTakeFocus); }

void WindowAccess::select(int node, int child) {
    if (window_ == nullptr) return;
    auto* event = reinterpret_cast<ActionEvent*>(ckalloc(sizeof(ActionEvent)));
    event->header.proc = serviceAction;
    event->access = this;
    event->node = node;
    event->child = child;
    Tcl_QueueEvent(&event->header, TCL_QUEUE_TAIL);
    interp_.needsSettle = true;
}

// As the user would: a click on a button, a click that opens a list, the
// pick of an entry, Ctrl+Tab to a tab.
void WindowAccess::perform(int node, int child) {
    if (window_ == nullptr || node < 0 || static_cast<std::size_t>(node) >= model_.nodes.size()) return;
    interp_.needsSettle = true;
    const Node& target = model_.nodes[static_cast<std::size_t>(node)];
    if (child == kTakeFocus) {
        // As Tab moves it, to what Tab could reach: a widget on screen.
        if ((target.states & (Focusable | Showing)) == (Focusable | Showing) && !target.path.empty())
            tcl::run(interp_.tcl, {"tk::TabToWindow", target.path});
        return;
    }
    switch (target.role) {
        case Role::PushButton: tcl::run(interp_.tcl, {target.path, "invoke"}); break;
        case Role::ComboBox:
            // One on a page not shown would post a list no one can see, holding the grab.
            if ((target.states & Showing) == 0) break;
            // One list open at a time, as a click elsewhere closes the open one.
            for (const Node& other : model_.nodes)
                if (other.role == Role::ComboBox && (other.states & Expanded) != 0 && other.path != target.path)
                    tcl::run(interp_.tcl, {"ttk::combobox::Unpost", other.path});
            tcl::run(interp_.tcl, {"ttk::combobox::Post", target.path});
            break;
        case Role::ListItem: {
            // A click on an entry: picked, and an open list closes as after a click.
            const int index = model_.indexInParent(node);
            const Node& combo = model_.nodes[static_cast<std::size_t>(model_.nodes[static_cast<std::size_t>(target.parent)].parent)];
            if ((combo.states & Expanded) != 0) {
                const std::string listbox = tcl::comboListbox(combo.path);
                tcl::run(interp_.tcl, {listbox, "selection", "clear", 0, "end"});
                tcl::run(interp_.tcl, {listbox, "selection", "set", index});
                tcl::run(interp_.tcl, {"ttk::combobox::LBSelected", listbox});
            } else {
                tcl::run(interp_.tcl, {"ttk::combobox::SelectEntry", combo.path, index});
            }
            break;
        }
        case Role::MenuItem: {
            // As a click on the entry: the menu closes, then the entry runs
            // (also where the platform's own menu has closed already).
            const std::string menu = model_.nodes[static_cast<std::size_t>(target.parent)].path;
            if (menu.empty() || tcl::windowAt(interp_.tcl, menu) == nullptr) break;
            const int index = model_.indexInParent(node);
            if (model_.menuOpen(target.parent)) tcl::run(interp_.tcl, {"tk::MenuUnpost", menu});
            tcl::run(interp_.tcl, {menu, "invoke", index});
            break;
        }
        case Role::PageTabList:
            if (child >= 0) tcl::run(interp_.tcl, {target.path, "select", child});
            break;
        case Role::List: {
            const Node& combo = model_.nodes[static_cast<std::size_t>(target.parent)];
            if (child >= 0) tcl::run(interp_.tcl, {"ttk::combobox::SelectEntry", combo.path, child});
            break;
        }
        default: break;
    }
}

void WindowAccess::textSet(std::size_t element, std::string_view text) {
    const int node = model_.nodeOfElement(element);
    if (node != kNoNode) model_.setText(node, text);
}

void WindowAccess::nameSet(std::size_t element, std::string_view name) {
    const int node = model_.nodeOfElement(element);
    if (node != kNoNode) model_.setName(node, name);
}

void WindowAccess::descriptionSet(std::size_t element, std::string_view description) {
    const int node = model_.nodeOfElement(element);
    if (node == kNoNode) return;
    // The selector the user is on changes last, after the others: its new
    // result is said with the focus when it comes back there, not also as
    // a change (a screen reader takes the others' changes for the same news).
    const int focused = model_.focusedNode();
    if (model_.nodes[static_cast<std::size_t>(node)].role == Role::ComboBox &&
        (node == focused || node == closedList_ || focusInside(node))) {
        if (lastDescription_.first == kNoNode) Tcl_DoWhenIdle(onLastDescription, this);
        lastDescription_ = {node, std::string(description)};
        return;
    }
    model_.setDescription(node, description);
}

void WindowAccess::describeLast() {
    auto [node, description] = std::exchange(lastDescription_, {kNoNode, std::string()});
    if (window_ != nullptr && node != kNoNode) model_.setDescription(node, description);
}

void WindowAccess::menuShown(std::size_t element, bool shown) {
    if (window_ == nullptr) return;
    const int label = model_.nodeOfElement(element);
    if (label == kNoNode || model_.nodes[static_cast<std::size_t>(label)].menu == kNoNode) return;
    showMenu(label, shown);
}

int WindowAccess::labelOfMenu(std::string_view path) const {
    for (std::size_t i = 0; i < window_->elements.size(); ++i) {
        const PlacedElement& element = window_->elements[i];
        if (element.kind != ElementKind::Label || element.menuPath.empty() || element.menuPath != path) continue;
        const int label = model_.nodeOfElement(i);
        if (label != kNoNode && model_.nodes[static_cast<std::size_t>(label)].menu != kNoNode) return label;
    }
    return kNoNode;
}

// While it is open the menu is in the tree and its entry has the focus;
// closed, it leaves and the focus goes back where it was.
void WindowAccess::showMenu(int label, bool shown) {
    const int menu = model_.nodes[static_cast<std::size_t>(label)].menu;
    const std::size_t element = model_.nodes[static_cast<std::size_t>(label)].element;
    if (shown) {
        if (model_.menuOpen(menu)) return;
        // One menu at a time: another still open has closed by now.
        for (const Node& other : model_.nodes)
            if (other.menu != kNoNode && other.menu != menu && model_.menuOpen(other.menu)) showMenu(model_.nodeOfElement(other.element), false);
        model_.nodes[static_cast<std::size_t>(menu)].path = window_->elements[element].menuPath;
        focusBeforeMenu_ = model_.focusedNode();
        model_.showMenu(menu, true);
        focusMenuEntry(label, model_.nodes[static_cast<std::size_t>(menu)].path);
        return;
    }
    if (!model_.menuOpen(menu)) return;
    const bool hadFocus = focusInside(menu);
    model_.showMenu(menu, false);
    if (hadFocus) focusOn(std::exchange(focusBeforeMenu_, kNoNode));
}

// The entry Tk shows active, else the first.
void WindowAccess::focusMenuEntry(int label, std::string_view menuPath) {
    const Node& menu = model_.nodes[static_cast<std::size_t>(model_.nodes[static_cast<std::size_t>(label)].menu)];
    if (menu.children.empty()) return;
    int index = 0;
    if (!menuPath.empty() && tcl::windowAt(interp_.tcl, menuPath) != nullptr) {
        const int active = intOf(tcl::run(interp_.tcl, {std::string(menuPath), "index", "active"}));
        if (active >= 0 && static_cast<std::size_t>(active) < menu.children.size()) index = active;
    }
    model_.focus(menu.children[static_cast<std::size_t>(index)]);
}

void WindowAccess::onSelectorWritten(int combo) {
    if (window_ == nullptr) return;
    const Node& node = model_.nodes[static_cast<std::size_t>(combo)];
    if (node.children.empty()) return;
    const int list = node.children.front();
    // From the variable itself: the layer's own trace may not have run yet.
    Tcl_Obj* variable = Tcl_GetVar2Ex(interp_.tcl, kSelectorVariable, node.path.c_str(), TCL_GLOBAL_ONLY);
    const std::string_view value = variable != nullptr ? tcl::textOf(variable) : std::string_view{};
    const std::vector<int>& items = model_.nodes[static_cast<std::size_t>(list)].children;
    int index = kNoNode;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (model_.nodes[static_cast<std::size_t>(items[i])].name == value) index = static_cast<int>(i);
    model_.select(list, index);
}

int WindowAccess::focusNodeOf(std::string_view path) const {
    for (std::size_t n = 0; n < model_.nodes.size(); ++n) {
        const Node& node = model_.nodes[n];
        if ((node.states & Focusable) != 0 && node.path == path) return static_cast<int>(n);
    }
    return kNoNode;
}

// The combo box whose drop-down list the path lies in.
int WindowAccess::comboOfPopdown(std::string_view path) const {
    const std::string_view combo = tcl::comboOfPopdownPath(path);
    if (combo.empty()) return kNoNode;
    for (std::size_t n = 0; n < model_.nodes.size(); ++n)
        if (model_.nodes[n].role == Role::ComboBox && model_.nodes[n].path == combo) return static_cast<int>(n);
    return kNoNode;
}

void WindowAccess::focusListItem(int combo, int index) {
    const Node& node = model_.nodes[static_cast<std::size_t>(combo)];
    if (node.children.empty()) return;
    const Node& list = model_.nodes[static_cast<std::size_t>(node.children.front())];
    if (index < 0) index = list.selected;
    if (index < 0 || static_cast<std::size_t>(index) >= list.children.size()) {
        model_.focus(node.children.front());
        return;
    }
    model_.focus(list.children[static_cast<std::size_t>(index)]);
}

bool WindowAccess::isAncestor(int ancestor, int node) const {
    for (int at = node; at != kNoNode; at = model_.nodes[static_cast<std::size_t>(at)].parent)
        if (model_.nodes[static_cast<std::size_t>(at)].parent == ancestor) return true;
    return false;
}

// Whether the focus is on one of the node's descendants.
bool WindowAccess::focusInside(int node) const {
    for (int at = model_.focusedNode(); at != kNoNode; at = model_.nodes[static_cast<std::size_t>(at)].parent)
        if (model_.nodes[static_cast<std::size_t>(at)].parent == node) return true;
    return false;
}

// The entry chosen in a drop-down's list box; -1 for none or another window.
int WindowAccess::chosenIndex(std::string_view path) const {
    Tk_Window tkwin = tcl::windowAt(interp_.tcl, path);
    if (tkwin == nullptr || std::strcmp(Tk_Class(tkwin), "Listbox") != 0) return -1;
    const std::vector<std::string> indices = listOf(tcl::run(interp_.tcl, {std::string(path), "curselection"}));
    return indices.empty() ? -1 : std::atoi(indices.front().c_str());
}

bool WindowAccess::onKey(XEvent* event) {
    if (window_ == nullptr || !keySink_) return false;
    // Keys reach the window that has the focus, whichever of Tk's windows the
    // window system delivered them to.
    const std::string_view focus = tcl::textOf(tcl::run(interp_.tcl, {"focus"}));
    if (focus.empty() || !isWithin(focus, window_->path)) return false;
    return keySink_(event->xkey);
}

void WindowAccess::focusOn(int node) {
    model_.focus(node);
    if (node != kNoNode && model_.nodes[static_cast<std::size_t>(node)].role == Role::ComboBox) {
        lastSaid_ = node;
        lastSaidAt_ = std::chrono::steady_clock::now();
    }
}

// Some screen readers keep what they said of an object for up to two
// seconds and say it again within that time, whatever changed: a selector
// said on arriving there and picked from at once would be said again with
// its old result. The focus comes back after that time has passed.
void WindowAccess::returnFocusLater(int combo) {
    if (closedList_ == combo) return;
    if (listClosed_ != nullptr) Tcl_DeleteTimerHandler(listClosed_);
    closedList_ = combo;
    int wait = kListClosedMs;
    if (lastSaid_ == combo) {
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lastSaidAt_);
        wait = std::max(wait, kSaidKeptMs - static_cast<int>(since.count()));
    }
    listClosed_ = Tcl_CreateTimerHandler(wait, onListClosed, this);
}

void WindowAccess::returnFocusFromList() {
    listClosed_ = nullptr;
    const int combo = std::exchange(closedList_, kNoNode);
    if (window_ == nullptr || combo == kNoNode) return;
    if (focusInside(combo)) focusOn(combo);
}

int WindowAccess::syncTabs() {
    int chosen = kNoNode;
    for (std::size_t n = 0; n < model_.nodes.size(); ++n) {
        Node& group = model_.nodes[n];
        if (group.role != Role::PageTabList) continue;
        const int before = group.selected;
        const int now = intOf(tcl::run(interp_.tcl, {group.path, "index", "current"}));
        model_.select(static_cast<int>(n), now);
        const Node& after = model_.nodes[n];
        if (now != before && now >= 0 && static_cast<std::size_t>(now) < after.children.size())
            chosen = after.children[static_cast<std::size_t>(now)];
    }
    return chosen;
}

void WindowAccess::holdFocus(int node) {
    dropHeldFocus();
    model_.focus(node);
    heldFocus_ = Tcl_CreateTimerHandler(kHeldFocusMs, onHeldFocusOver, this);
}

void WindowAccess::dropHeldFocus() {
    if (heldFocus_ != nullptr) Tcl_DeleteTimerHandler(heldFocus_);
    heldFocus_ = nullptr;
}

void WindowAccess::finishHeldFocus() {
    heldFocus_ = nullptr;
    if (window_ == nullptr) return;
    const std::string_view path = tcl::textOf(tcl::run(interp_.tcl, {"focus"}));
    if (path.empty() || !isWithin(path, window_->path)) return;
    if (const int combo = comboOfPopdown(path); combo != kNoNode) {
        focusListItem(combo, chosenIndex(path));
    } else if (const int node = focusNodeOf(path); node != kNoNode) {
        focusOn(node);
    }
}

void WindowAccess::checkActive() {
    activeCheckPending_ = false;
    if (window_ == nullptr) return;
    const std::string_view focus = tcl::textOf(tcl::run(interp_.tcl, {"focus"}));
    const bool inside = !focus.empty() && isWithin(focus, window_->path);
    model_.setState(Model::kFrame, Active, inside);
    if (!inside) model_.blur();
}

void WindowAccess::onTkEvent(XEvent* event) {
    if (window_ == nullptr) return;
    const int type = event->type;
    if (type != FocusIn && type != FocusOut && type != MapNotify && type != UnmapNotify && type != VirtualEvent)
        return;
    Tk_Window tkwin = Tk_IdToWindow(event->xany.display, event->xany.window);
    if (tkwin == nullptr || Tk_PathName(tkwin) == nullptr) return;
    const std::string_view path = Tk_PathName(tkwin);
    if (!isWithin(path, window_->path)) return;
    switch (type) {
        case FocusIn: onFocusIn(path, event->xfocus.detail); break;
        case FocusOut: onFocusOut(); break;
        case MapNotify:
        case UnmapNotify:
            if (const int label = labelOfMenu(path); label != kNoNode) {
                showMenu(label, type == MapNotify);
            } else {
                onListShown(path, type == MapNotify);
            }
            break;
        case VirtualEvent: onVirtualEvent(path, reinterpret_cast<XVirtualEvent*>(event)->name); break;
        default: break;
    }
}

// Whether the focus left the window shows once Tk has settled it.
void WindowAccess::onFocusOut() {
    if (activeCheckPending_) return;
    activeCheckPending_ = true;
    Tcl_DoWhenIdle(onActiveCheck, this);
}

// A combo box's drop-down toplevel mapped or unmapped: its list opened or closed.
void WindowAccess::onListShown(std::string_view path, bool shown) {
    const int combo = comboOfPopdown(path);
    if (combo == kNoNode) return;
    const std::string& comboPath = model_.nodes[static_cast<std::size_t>(combo)].path;
    if (path.size() != comboPath.size() + tcl::kPopdownName.size()) return;  // a window inside the drop-down
    if (shown) model_.showList(combo, true);
    model_.setState(combo, Expanded, shown);
    if (shown) return;
    model_.showList(combo, false);
    // A closed list gives the focus back to its combo box a moment after the
    // pick has been handled (Tk closes the list before the pick's event
    // runs): the selector then already describes the new result, which is
    // said once, with the selector, rather than again as a change; and a
    // screen reader has handled the list's own news (its new selection) by
    // then, rather than follow it back into the closed list.
    if (focusInside(combo)) returnFocusLater(combo);
}

void WindowAccess::onVirtualEvent(std::string_view path, const char* name) {
    if (name == nullptr) return;
    if (std::strcmp(name, "NotebookTabChanged") == 0) {
        syncTabs();
    } else if (std::strcmp(name, "MenuSelect") == 0) {
        const int label = labelOfMenu(path);
        if (label != kNoNode && model_.menuOpen(model_.nodes[static_cast<std::size_t>(label)].menu))
            focusMenuEntry(label, path);
    } else if (std::strcmp(name, "ListboxSelect") == 0) {
        // A move in the list while the focus is still held on its combo box
        // goes to the entry at once: the entry is what the user asked for.
        if (const int combo = comboOfPopdown(path); combo != kNoNode) {
            dropHeldFocus();
            focusListItem(combo, chosenIndex(path));
        }
    }
}

void WindowAccess::onFocusIn(std::string_view path, int detail) {
    // Only the window that takes the focus, not those it passes through.
    if (detail != NotifyAncestor && detail != NotifyNonlinear && detail != NotifyInferior) return;
    model_.setState(Model::kFrame, Active, true);
    dropHeldFocus();
    // A posted menu takes Tk's focus; its entry has the accessible one.
    if (const int label = labelOfMenu(path); label != kNoNode) {
        if (model_.menuOpen(model_.nodes[static_cast<std::size_t>(label)].menu)) focusMenuEntry(label, path);
        return;
    }
    // Tk moves the focus into a newly chosen tab before its notebook's event
    // comes: the tab is told first, as a screen reader expects it, and the
    // page tab has the focus a moment, as a notebook's tab has in GTK; some
    // screen readers name no tab otherwise.
    const int chosenTab = syncTabs();
    const int node = focusNodeOf(path);
    // Tk's focus back on a combo box whose list has just closed: the
    // accessible focus follows after a pause (returnFocusLater).
    if (node != kNoNode && (node == closedList_ || focusInside(node))) {
        if (model_.nodes[static_cast<std::size_t>(node)].role == Role::ComboBox) {
            returnFocusLater(node);
            return;
        }
    }
    if (closedList_ != kNoNode) {
        if (listClosed_ != nullptr) Tcl_DeleteTimerHandler(listClosed_);
        listClosed_ = nullptr;
        closedList_ = kNoNode;
    }
    if (chosenTab != kNoNode && node != kNoNode && isAncestor(chosenTab, node)) {
        holdFocus(chosenTab);
        return;
    }
    if (const int combo = comboOfPopdown(path); combo != kNoNode) {
        // Just opened: the combo box is said expanded before the focus goes
        // into its list.
        const bool opening = model_.focusedNode() == combo;
        model_.setState(combo, Expanded, true);
        if (opening) {
            holdFocus(combo);
            // A screen reader says it again here (expanded) and may keep
            // what it knew of it: the pause after a pick counts from now too.
            lastSaid_ = combo;
            lastSaidAt_ = std::chrono::steady_clock::now();
        } else {
            focusListItem(combo, chosenIndex(path));
        }
        return;
    }
    if (node != kNoNode) focusOn(node);
}

}  // namespace gui::a11y
