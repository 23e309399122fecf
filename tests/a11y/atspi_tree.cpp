/*
 * Reads another process's accessibility tree through libatspi and records the events it sends, for
 * use in tests. Tree queries start from the desktop, pick an application by process id and walk
 * down from it; Node owns one GObject reference, so results stay valid after the walk that found
 * them. Plain values are copied out of GLib memory, and a failed call generally becomes an empty
 * or false result. Call initAtspi first. Events arrive only while GLib's default main context
 * runs, which is why waiting here goes through pumpEvents and not a bare sleep.
 */
#include "tests/a11y/atspi_tree.h"

#include <cstdlib>
#include <sstream>
#include <thread>

namespace a11ytest {
namespace {

using Clock = std::chrono::steady_clock;

// Takes a GError a libatspi call left, so none leaks.
struct ErrorSink {
    GError* error = nullptr;
    ~ErrorSink() {
        if (error != nullptr) g_error_free(error);
    }
    // Lets `&error` be passed straight to a libatspi call. GLib expects the error slot to be null
    // on entry, so loops below declare a fresh sink for each call.
    GError** operator&() { return &error; }
};

// Takes ownership of `text` and frees it; null becomes an empty string, so callers cannot tell a
// failed read from an empty one.
std::string takeString(gchar* text) {
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
}

// Adopts the reference that the interface getter returned, without adding one; the result is null
// when the node lacks the interface.
template <class Iface>
std::unique_ptr<Iface, Unref> iface(Iface* object) {
    return std::unique_ptr<Iface, Unref>(object);
}

}  // namespace

bool initAtspi(std::string& why) {
    // A function-local static, so later calls reuse the first result, a failure included.
    static const int result = atspi_init();
    // 0 is success and 1 means libatspi was already initialised, so only larger values are errors.
    if (result > 1) {
        why = "atspi_init failed";
        return false;
    }
    return true;
}

void pumpEvents(std::chrono::milliseconds duration) {
    const auto end = Clock::now() + duration;
    // The body runs before the clock is tested, so even a zero duration drains the events already
    // waiting. The inner loop never blocks; the short sleep keeps the wait from spinning.
    do {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (Clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (Clock::now() < end);
}

// Polls: each pass fetches the desktop's children afresh, and pumping in between lets libatspi
// learn of new applications. The deadline is tested after a pass, so zero still means one full
// look, which applicationListed relies on.
Node findApplication(pid_t pid, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        Node desktop(atspi_get_desktop(0));
        for (Node& app : children(desktop.get())) {
            ErrorSink error;
            // `app` is a reference into the temporary vector, so the move must be explicit for
            // ownership to leave it.
            if (static_cast<pid_t>(atspi_accessible_get_process_id(app.get(), &error)) == pid) return std::move(app);
        }
        if (Clock::now() >= end) return nullptr;
        pumpEvents(std::chrono::milliseconds(20));
    }
}

bool applicationListed(pid_t pid) { return findApplication(pid, std::chrono::milliseconds(0)) != nullptr; }

std::vector<Node> applicationsOf(pid_t pid) {
    std::vector<Node> out;
    Node desktop(atspi_get_desktop(0));
    for (Node& app : children(desktop.get())) {
        ErrorSink error;
        if (static_cast<pid_t>(atspi_accessible_get_process_id(app.get(), &error)) == pid) out.push_back(std::move(app));
    }
    return out;
}

std::vector<Node> children(AtspiAccessible* node) {
    std::vector<Node> out;
    ErrorSink error;
    const gint count = atspi_accessible_get_child_count(node, &error);
    for (gint i = 0; i < count; ++i) {
        ErrorSink childError;
        // Children that cannot be fetched are skipped, so a position in the result may differ from
        // the child's index: if index 1 of 3 fails, out[1] is child 2. A count of zero or less
        // gives an empty result.
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, &childError)) out.emplace_back(child);
    }
    return out;
}

namespace {
// Walks depth first, a parent before its children, so matches come out in tree order. `root`
// itself is never tested.
void collect(AtspiAccessible* node, const std::function<bool(AtspiAccessible*)>& match, std::vector<Node>& out,
             bool firstOnly, int depth) {
    // Bounds the walk should the tree loop back on itself; the root's children are handled at
    // depth 0.
    if (depth > 40) return;
    for (Node& child : children(node)) {
        // Stops the remaining siblings once a deeper call has found the match.
        if (firstOnly && !out.empty()) return;
        if (match(child.get())) {
            AtspiAccessible* raw = child.get();
            // Takes a second reference because `child` is still needed for the recursion below and
            // drops its own when the vector goes.
            out.emplace_back(static_cast<AtspiAccessible*>(g_object_ref(raw)));
            if (firstOnly) return;
        }
        collect(child.get(), match, out, firstOnly, depth + 1);
    }
}
}  // namespace

std::vector<Node> descendants(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& match) {
    std::vector<Node> out;
    collect(root, match, out, false, 0);
    return out;
}

Node firstDescendant(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& match) {
    std::vector<Node> out;
    collect(root, match, out, true, 0);
    return out.empty() ? nullptr : std::move(out.front());
}

Node firstDescendant(AtspiAccessible* root, AtspiRole role, const std::string& name) {
    return firstDescendant(root, [&](AtspiAccessible* n) { return roleOf(n) == role && nameOf(n) == name; });
}

// Two proxy objects can stand for the same accessible, so differing pointers are compared by
// object path and bus name. The path alone is not enough, since it is unique only within one
// application. Two nulls count as the same.
bool same(AtspiAccessible* a, AtspiAccessible* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    const AtspiObject* x = ATSPI_OBJECT(a);
    const AtspiObject* y = ATSPI_OBJECT(b);
    return x->app != nullptr && y->app != nullptr && g_strcmp0(x->path, y->path) == 0 &&
           g_strcmp0(x->app->bus_name, y->app->bus_name) == 0;
}

// Climbs from the parent, so a node is not its own descendant. The climb ends after 40 ancestors,
// which also bounds a cycle.
bool isDescendant(AtspiAccessible* node, AtspiAccessible* ancestor) {
    ErrorSink error;
    Node parent(atspi_accessible_get_parent(node, &error));
    for (int depth = 0; parent != nullptr && depth < 40; ++depth) {
        if (same(parent.get(), ancestor)) return true;
        ErrorSink next;
        // The next parent is fetched before reset releases the current one, so the call still has
        // a live object.
        parent.reset(atspi_accessible_get_parent(parent.get(), &next));
    }
    return false;
}

AtspiRole roleOf(AtspiAccessible* node) {
    ErrorSink error;
    return atspi_accessible_get_role(node, &error);
}

std::string roleName(AtspiAccessible* node) {
    ErrorSink error;
    return takeString(atspi_accessible_get_role_name(node, &error));
}

std::string nameOf(AtspiAccessible* node) {
    ErrorSink error;
    return takeString(atspi_accessible_get_name(node, &error));
}

std::string descriptionOf(AtspiAccessible* node) {
    ErrorSink error;
    return takeString(atspi_accessible_get_description(node, &error));
}

bool hasState(AtspiAccessible* node, AtspiStateType state) {
    AtspiStateSet* set = atspi_accessible_get_state_set(node);
    if (set == nullptr) return false;
    const bool found = atspi_state_set_contains(set, state);
    g_object_unref(set);
    return found;
}

std::vector<Node> relationTargets(AtspiAccessible* node, AtspiRelationType type) {
    std::vector<Node> out;
    ErrorSink error;
    GArray* relations = atspi_accessible_get_relation_set(node, &error);
    if (relations == nullptr) return out;
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(relation) == type) {
            for (gint t = 0; t < atspi_relation_get_n_targets(relation); ++t)
                out.emplace_back(atspi_relation_get_target(relation, t));
        }
        // Each relation is released whether or not its type matched, as g_array_free frees only
        // the array's storage.
        g_object_unref(relation);
    }
    g_array_free(relations, TRUE);
    return out;
}

// Keeps two cases apart: nullopt when there is no Text interface or the read failed, an empty
// string when the text is empty.
std::optional<std::string> textOf(AtspiAccessible* node) {
    auto text = iface(atspi_accessible_get_text_iface(node));
    if (!text) return std::nullopt;
    ErrorSink error;
    gchar* all = atspi_text_get_text(text.get(), 0, -1, &error);
    if (all == nullptr) return std::nullopt;
    return takeString(all);
}

std::vector<std::string> actionNames(AtspiAccessible* node) {
    std::vector<std::string> out;
    auto action = iface(atspi_accessible_get_action_iface(node));
    if (!action) return out;
    ErrorSink error;
    const gint count = atspi_action_get_n_actions(action.get(), &error);
    for (gint i = 0; i < count; ++i) {
        ErrorSink nameError;
        // A name that cannot be read is kept as an empty string, so positions stay equal to action
        // indexes; doAction depends on this.
        out.push_back(takeString(atspi_action_get_action_name(action.get(), i, &nameError)));
    }
    return out;
}

// Performs the first action with exactly this name; false when none has it.
bool doAction(AtspiAccessible* node, const std::string& name) {
    const std::vector<std::string> names = actionNames(node);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != name) continue;
        auto action = iface(atspi_accessible_get_action_iface(node));
        ErrorSink error;
        return atspi_action_do_action(action.get(), static_cast<gint>(i), &error);
    }
    return false;
}

Rect extentsOf(AtspiAccessible* node) {
    auto component = iface(atspi_accessible_get_component_iface(node));
    if (!component) return {};
    ErrorSink error;
    AtspiRect* rect = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, &error);
    if (rect == nullptr) return {};
    const Rect out{rect->x, rect->y, rect->width, rect->height};
    g_free(rect);
    return out;
}

Node childAtPoint(AtspiAccessible* node, int x, int y) {
    auto component = iface(atspi_accessible_get_component_iface(node));
    if (!component) return nullptr;
    ErrorSink error;
    // Takes the same screen coordinates that extentsOf returns, so a point computed from a
    // rectangle can be passed unchanged.
    return Node(atspi_component_get_accessible_at_point(component.get(), x, y, ATSPI_COORD_TYPE_SCREEN, &error));
}

std::vector<Node> selectedChildren(AtspiAccessible* node) {
    std::vector<Node> out;
    auto selection = iface(atspi_accessible_get_selection_iface(node));
    if (!selection) return out;
    ErrorSink error;
    const gint count = atspi_selection_get_n_selected_children(selection.get(), &error);
    for (gint i = 0; i < count; ++i) {
        ErrorSink childError;
        // `i` counts among the selected children only, whereas the index in selectChild counts
        // among all children.
        if (AtspiAccessible* child = atspi_selection_get_selected_child(selection.get(), i, &childError))
            out.emplace_back(child);
    }
    return out;
}

bool selectChild(AtspiAccessible* node, int index) {
    auto selection = iface(atspi_accessible_get_selection_iface(node));
    if (!selection) return false;
    ErrorSink error;
    return atspi_selection_select_child(selection.get(), index, &error) && error.error == nullptr;
}

std::string describe(AtspiAccessible* node) {
    if (node == nullptr) return "(none)";
    return roleName(node) + " '" + nameOf(node) + "'";
}

// The listener keeps a raw `this`, so the log must stay at one address; the deleted copy
// operations ensure that.
EventLog::EventLog(pid_t pid, const std::vector<std::string>& types) : pid_(pid), types_(types) {
    listener_ = atspi_event_listener_new(&EventLog::onEvent, this, nullptr);
    for (const std::string& type : types_) {
        ErrorSink error;
        atspi_event_listener_register(listener_, type.c_str(), &error);
    }
    // Let the registry tell the program that someone listens now.
    pumpEvents(std::chrono::milliseconds(100));
}

// Deregisters with the same strings used to register, which is why types_ is kept, and does so
// before the object that the callback points to goes away.
EventLog::~EventLog() {
    for (const std::string& type : types_) {
        ErrorSink error;
        atspi_event_listener_deregister(listener_, type.c_str(), &error);
    }
    g_object_unref(listener_);
}

void EventLog::onEvent(AtspiEvent* event, void* self) {
    auto* log = static_cast<EventLog*>(self);
    ErrorSink error;
    // Listeners hear the whole desktop, so events from other processes are dropped here.
    if (event->source != nullptr &&
        static_cast<pid_t>(atspi_accessible_get_process_id(event->source, &error)) == log->pid_) {
        Event e;
        e.type = event->type != nullptr ? event->type : "";
        e.detail1 = event->detail1;
        if (G_VALUE_HOLDS_STRING(&event->any_data) && g_value_get_string(&event->any_data) != nullptr)
            e.value = g_value_get_string(&event->any_data);
        // The event is freed below, so its source needs a reference of its own. Role and name are
        // read now, so the log keeps them as they were on arrival even if the node changes later.
        e.source.reset(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
        e.role = roleOf(event->source);
        e.name = nameOf(event->source);
        log->events_.push_back(std::move(e));
    }
    // The callback owns the event and must free it, recorded or not.
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

std::optional<std::size_t> EventLog::waitFor(const std::function<bool(const Event&)>& match, std::size_t from,
                                             std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    // Carried across passes so each event is tested once. Events recorded before the call count
    // too: after a match at 3, passing 4 as `from` demands a later event, and a zero deadline
    // looks through those already recorded before giving up.
    std::size_t checked = from;
    for (;;) {
        // Uses an index, not an iterator, because pumping can grow events_ and move its storage.
        for (; checked < events_.size(); ++checked) {
            if (match(events_[checked])) return checked;
        }
        if (Clock::now() >= end) return std::nullopt;
        pumpEvents(std::chrono::milliseconds(10));
    }
}

// Prints one line per event, led by the index that waitFor would return for it; the value is left
// out when empty.
std::string EventLog::dump() const {
    std::ostringstream out;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        out << i << ": " << e.type << " detail1=" << e.detail1 << " on "
            << takeString(atspi_role_get_name(e.role)) << " '" << e.name << "'";
        if (!e.value.empty()) out << " \"" << e.value << "\"";
        out << "\n";
    }
    return out.str();
}

}  // namespace a11ytest
