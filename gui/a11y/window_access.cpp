#include "gui/a11y/window_access.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "gui/interp.h"
#include "gui/tcl/layer_error.h"
#include "gui/tcl/tcl_call.h"
#include "gui/window_state.h"

namespace gui::a11y {
namespace {

ElementView::Kind viewKindOf(ElementKind kind) {
    switch (kind) {
        case ElementKind::Label: return ElementView::Kind::Label;
        case ElementKind::Selector: return ElementView::Kind::Selector;
        case ElementKind::Button: return ElementView::Kind::Button;
        case ElementKind::Canvas: return ElementView::Kind::Canvas;
        case ElementKind::TabGroup: return ElementView::Kind::TabGroup;
        case ElementKind::Tab: return ElementView::Kind::Tab;
    }
    return ElementView::Kind::Label;
}

std::string_view parentOf(std::string_view path) {
    const auto dot = path.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view(".") : path.substr(0, dot);
}

bool within(std::string_view path, std::string_view container) {
    return path == container ||
           (path.size() > container.size() && path.starts_with(container) && path[container.size()] == '.');
}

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

int onGenericEvent(ClientData data, XEvent* event) noexcept {
    try {
        static_cast<WindowAccess*>(data)->onTkEvent(event);
    } catch (...) {
        // A widget gone under us: the next event brings the model back in step.
    }
    return 0;  // Tk still handles every event as usual
}

constexpr int kTraceFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES;

char* onSelectorTrace(ClientData data, Tcl_Interp*, const char*, const char*, int) noexcept {
    auto* traced = static_cast<std::pair<WindowAccess*, int>*>(data);
    try {
        traced->first->onSelectorWritten(traced->second);
    } catch (...) {
    }
    return nullptr;
}

void onActiveCheck(ClientData data) noexcept {
    try {
        static_cast<WindowAccess*>(data)->checkActive();
    } catch (...) {
    }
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
    try {
        action->access->perform(action->node, action->child);
    } catch (...) {
    }
    return 1;
}

}  // namespace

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
        traced_.push_back(Traced{node.path, static_cast<int>(n), this});
    }
    for (Traced& traced : traced_) {
        traced.pair = {this, traced.node};
        Tcl_TraceVar2(interp_.tcl, kSelectorVariable, traced.path.c_str(), kTraceFlags, onSelectorTrace, &traced.pair);
    }
    Tk_CreateGenericHandler(onGenericEvent, this);
    // Where the focus is now, as an assistive technology arriving late finds it.
    Tcl_Obj* focus = tcl::run(interp_.tcl, {"focus"});
    const std::string_view focusPath = tcl::textOf(focus);
    if (!focusPath.empty() && within(focusPath, window.path)) {
        model_.nodes[Model::kFrame].states |= Active;
        const int node = focusNodeOf(focusPath);
        if (node != kNoNode) model_.focus(node);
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
        view.kind = viewKindOf(element.kind);
        view.path = element.path;
        view.keyed = !element.key.empty();
        switch (element.kind) {
            case ElementKind::Label: view.text = element.text; break;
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
                    tcl::run(interp_.tcl, {std::string(parentOf(element.path)), "tab", element.pathObject.get(), "-text"}));
                break;
        }
        if (!element.accessibleName.empty()) view.text = element.accessibleName;
        views.push_back(std::move(view));
    }
    return views;
}

Extents WindowAccess::extents(int node) {
    if (window_ == nullptr || node < 0 || static_cast<std::size_t>(node) >= model_.nodes.size()) return {};
    while (node != kNoNode && model_.nodes[static_cast<std::size_t>(node)].path.empty())
        node = model_.nodes[static_cast<std::size_t>(node)].parent;
    if (node == kNoNode) return {};
    const std::string& path = model_.nodes[static_cast<std::size_t>(node)].path;
    Tk_Window tkwin = Tk_NameToWindow(interp_.tcl, path.c_str(), Tk_MainWindow(interp_.tcl));
    if (tkwin == nullptr) {
        Tcl_ResetResult(interp_.tcl);
        return {};
    }
    Extents extents;
    Tk_GetRootCoords(tkwin, &extents.x, &extents.y);
    extents.width = Tk_Width(tkwin);
    extents.height = Tk_Height(tkwin);
    return extents;
}

void WindowAccess::act(int node) { select(node, -1); }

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
    switch (target.role) {
        case Role::PushButton: tcl::run(interp_.tcl, {target.path, "invoke"}); break;
        case Role::ComboBox: tcl::run(interp_.tcl, {"ttk::combobox::Post", target.path}); break;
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
    if (node != kNoNode) model_.setDescription(node, description);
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
    const auto at = path.find(".popdown");
    if (at == std::string_view::npos) return kNoNode;
    const std::string_view combo = path.substr(0, at);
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

// Whether the focus is on one of the node's descendants.
bool WindowAccess::focusInside(int node) const {
    for (int at = model_.focusedNode(); at != kNoNode; at = model_.nodes[static_cast<std::size_t>(at)].parent)
        if (model_.nodes[static_cast<std::size_t>(at)].parent == node) return true;
    return false;
}

// The entry chosen in a drop-down's list box; -1 for none or another window.
int WindowAccess::chosenIndex(std::string_view path) const {
    if (Tk_Window tkwin = Tk_NameToWindow(interp_.tcl, std::string(path).c_str(), Tk_MainWindow(interp_.tcl));
        tkwin == nullptr || std::strcmp(Tk_Class(tkwin), "Listbox") != 0) {
        Tcl_ResetResult(interp_.tcl);
        return -1;
    }
    const std::vector<std::string> indices = listOf(tcl::run(interp_.tcl, {std::string(path), "curselection"}));
    return indices.empty() ? -1 : std::atoi(indices.front().c_str());
}

void WindowAccess::checkActive() {
    activeCheckPending_ = false;
    if (window_ == nullptr) return;
    const std::string_view focus = tcl::textOf(tcl::run(interp_.tcl, {"focus"}));
    const bool inside = !focus.empty() && within(focus, window_->path);
    model_.setState(Model::kFrame, Active, inside);
}

void WindowAccess::onTkEvent(XEvent* event) {
    if (window_ == nullptr) return;
    const int type = event->type;
    if (type != FocusIn && type != FocusOut && type != MapNotify && type != UnmapNotify && type != VirtualEvent)
        return;
    Tk_Window tkwin = Tk_IdToWindow(event->xany.display, event->xany.window);
    if (tkwin == nullptr || Tk_PathName(tkwin) == nullptr) return;
    const std::string_view path = Tk_PathName(tkwin);
    if (!within(path, window_->path)) return;

    if (type == FocusOut) {
        // Whether the focus left the window shows once Tk has settled it.
        if (!activeCheckPending_) {
            activeCheckPending_ = true;
            Tcl_DoWhenIdle(onActiveCheck, this);
        }
        return;
    }
    const int popdownOf = comboOfPopdown(path);
    if (type == MapNotify || type == UnmapNotify) {
        const std::string_view combo = popdownOf != kNoNode ? std::string_view(model_.nodes[static_cast<std::size_t>(popdownOf)].path) : "";
        if (popdownOf == kNoNode || path.size() != combo.size() + std::strlen(".popdown")) return;
        model_.setState(popdownOf, Expanded, type == MapNotify);
        // A closed list gives the focus back to its combo box at once, so the
        // pick's result, set as the combo box's description before Tk moves
        // its own focus, is said on the object that has the focus.
        if (type == UnmapNotify && focusInside(popdownOf)) model_.focus(popdownOf);
        return;
    }
    if (type == VirtualEvent) {
        const char* name = reinterpret_cast<XVirtualEvent*>(event)->name;
        if (name == nullptr) return;
        if (std::strcmp(name, "NotebookTabChanged") == 0) {
            for (std::size_t n = 0; n < model_.nodes.size(); ++n) {
                if (model_.nodes[n].role == Role::PageTabList && model_.nodes[n].path == path)
                    model_.select(static_cast<int>(n), intOf(tcl::run(interp_.tcl, {std::string(path), "index", "current"})));
            }
        } else if (std::strcmp(name, "ListboxSelect") == 0 && popdownOf != kNoNode) {
            focusListItem(popdownOf, chosenIndex(path));
        }
        return;
    }
    // FocusIn: only the window that takes the focus, not those it passes through.
    const int detail = event->xfocus.detail;
    if (detail != NotifyAncestor && detail != NotifyNonlinear && detail != NotifyInferior) return;
    model_.setState(Model::kFrame, Active, true);
    if (popdownOf != kNoNode) {
        model_.setState(popdownOf, Expanded, true);
        focusListItem(popdownOf, chosenIndex(path));
        return;
    }
    const int node = focusNodeOf(path);
    if (node != kNoNode) model_.focus(node);
}

}  // namespace gui::a11y
