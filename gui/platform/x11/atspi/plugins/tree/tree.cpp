#include "gui/platform/x11/atspi/plugins/tree/tree.h"

#include <atk-bridge.h>
#include <glib-unix.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/platform/x11/atspi/plugins/tree/keys.h"
#include "gui/platform/x11/atspi/plugins/tree/object_kinds.h"
#include "gui/tcl/layer_error.h"

namespace gui::platform::atk {

using a11y::Model;
using a11y::Node;
using a11y::Role;

Tree* theTree = nullptr;

AtkObject* WindowListener::object(int node) const { return tree_.objectOf(window_, node); }
const Node* WindowListener::node(int id) const { return tree_.nodeOf(window_, id); }

void WindowListener::nameChanged(int id) {
    if (AtkObject* o = object(id)) atk_object_set_name(o, node(id)->name.c_str());
}

void WindowListener::descriptionChanged(int id) {
    if (AtkObject* o = object(id)) atk_object_set_description(o, node(id)->description.c_str());
}

void WindowListener::textChanged(int id, const std::string& before) {
    AtkObject* o = object(id);
    if (o == nullptr) return;
    const std::string& after = node(id)->text;
    // A label is named by its text.
    if (node(id)->role == Role::Label) atk_object_set_name(o, node(id)->name.c_str());
    const auto removed = static_cast<gint>(g_utf8_strlen(before.c_str(), static_cast<gssize>(before.size())));
    const auto inserted = static_cast<gint>(g_utf8_strlen(after.c_str(), static_cast<gssize>(after.size())));
    if (removed > 0) g_signal_emit_by_name(o, "text-remove", 0, removed, before.c_str());
    if (inserted > 0) g_signal_emit_by_name(o, "text-insert", 0, inserted, after.c_str());
}

void WindowListener::stateChanged(int id, a11y::State state, bool on) {
    AtkObject* o = object(id);
    if (o == nullptr) return;
    atk_object_notify_state_change(o, atkStateOf(state), on);
    if (state == a11y::Active && node(id)->role == Role::Frame) g_signal_emit_by_name(o, on ? "activate" : "deactivate");
}

void WindowListener::selectionChanged(int id) {
    if (AtkObject* o = object(id)) g_signal_emit_by_name(o, "selection-changed");
}

// The bridge takes the focus from the focused state's change, sent just before.
void WindowListener::focused(int) {}

void WindowListener::childrenChanged(int parent, int child, int index, bool added) {
    AtkObject* p = object(parent);
    AtkObject* c = object(child);
    if (p == nullptr || c == nullptr) return;
    g_signal_emit_by_name(p, added ? "children-changed::add" : "children-changed::remove", static_cast<guint>(index), c);
}

namespace {

// ---- the root, as the bridge asks ATK for it ----

AtkObject* getRoot() { return theTree != nullptr ? theTree->application() : nullptr; }
const gchar* toolkitName() { return "Tk"; }
std::string theToolkitVersion;
const gchar* toolkitVersion() { return theToolkitVersion.c_str(); }

}  // namespace

void Tree::makeObjects() {
    for (std::size_t w = objects_.size(); w < host_.windowCount(); ++w) {
        Model& model = host_.model(w);
        listeners_.push_back(std::make_unique<WindowListener>(*this, w));
        model.listener = listeners_.back().get();
        std::vector<AtkObject*> objects;
        for (std::size_t n = 0; n < model.nodes.size(); ++n) {
            const Node& node = model.nodes[n];
            objects.push_back(newAccessible(this, w, static_cast<int>(n), node.role, node.name, node.description));
        }
        objects_.push_back(std::move(objects));
        g_signal_emit_by_name(application_, "children-changed::add", static_cast<guint>(w),
                              objects_.back()[a11y::Model::kFrame]);
        if (bridgeOn_) announceStart(w);
    }
}

// A window found already active and focused is announced as one that has
// just become so: a screen reader that heard nothing would keep talking
// about the window it knew before.
void Tree::announceStart(std::size_t window) {
    const Model& model = host_.model(window);
    AtkObject* frame = objectOf(window, Model::kFrame);
    if (frame == nullptr || (model.nodes[Model::kFrame].states & a11y::Active) == 0) return;
    atk_object_notify_state_change(frame, ATK_STATE_ACTIVE, TRUE);
    g_signal_emit_by_name(frame, "activate");
    if (AtkObject* focused = objectOf(window, model.focusedNode())) {
        atk_object_notify_state_change(focused, ATK_STATE_FOCUSED, TRUE);
    }
}

void Tree::start() {
    theTree = this;
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = getRoot;
    util->get_toolkit_name = toolkitName;
    util->get_toolkit_version = toolkitVersion;
    // Before the bridge starts: it adds its key listener as it does.
    util->add_key_event_listener = addKeyEventListener;
    util->remove_key_event_listener = removeKeyEventListener;
    application_ = newAccessible(this, kApplicationWindow, a11y::Model::kApplication, Role::Application,
                                 applicationName_, "");
    makeObjects();
    acquired_ = g_main_context_acquire(g_main_context_default()) != FALSE;
    // Onto a bus once one is named (useBus).
}

void Tree::useBus(const std::string& address) {
    if (address == wantedBus_ && (bridgeOn_ || opener_.busy() || retryTimer_ != 0)) return;
    wantedBus_ = address;
    pauseMs_ = kFirstPauseMs;
    if (retryTimer_ != 0) g_source_remove(retryTimer_);
    retryTimer_ = 0;
    advance();
}

// On the services' restart the bridge is stopped and started again on the
// new bus, with the same root. A thread still waiting on a hung bus is waited
// for: it ends when that bus goes away.
void Tree::advance() {
    if (opener_.busy() || wantedBus_.empty()) return;
    if (bridgeOn_ && onBus_ == wantedBus_) return;
    if (bridgeOn_) {
        atk_bridge_adaptor_cleanup();
        bridgeOn_ = false;
        onBus_.clear();
    }
    if (!opener_.start(wantedBus_)) {
        failed(wantedBus_);
        return;
    }
    openedWatch_ = g_unix_fd_add(opener_.fd(), G_IO_IN, onOpened, this);
    slowTimer_ = g_timeout_add(kSlowOpeningMs, onSlow, this);
}

gboolean Tree::onOpened(gint, GIOCondition, gpointer tree) {
    auto* self = static_cast<Tree*>(tree);
    self->openedWatch_ = 0;
    self->opened();
    return G_SOURCE_REMOVE;
}

void Tree::opened() {
    if (slowTimer_ != 0) g_source_remove(slowTimer_);
    slowTimer_ = 0;
    const std::string tried = opener_.address();
    DBusConnection* bus = opener_.finish();
    // A bus left behind, or one gone since: closed and let go, so that
    // libatspi opens the next one afresh rather than hand this one over.
    const bool leftBehind = tried != wantedBus_;
    if (bus != nullptr && (leftBehind || !dbus_connection_get_is_connected(bus))) {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        bus = nullptr;
    }
    if (leftBehind) {
        advance();
        return;
    }
    // The bridge takes the connection libatspi keeps: nothing here waits.
    if (bus == nullptr || atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        failed(tried);
        return;
    }
    bridgeOn_ = true;
    onBus_ = tried;
    pauseMs_ = kFirstPauseMs;
    saidFailed_.clear();
    // Only once the bridge has put the application on the desktop (its first
    // turns of the loop): a screen reader drops events of an application it
    // does not know yet.
    g_timeout_add(kAnnounceDelayMs, announceAll, this);
    host_.joinedBus();
}

void Tree::failed(const std::string& address) {
    if (address != saidFailed_) {
        saidFailed_ = address;
        std::fprintf(stderr, "%.*s: the accessibility bus \"%s\" did not let the tree in; it is tried again\n",
                     static_cast<int>(kLayerName.size()), kLayerName.data(), address.c_str());
    }
    retryTimer_ = g_timeout_add(pauseMs_, onRetry, this);
    pauseMs_ = std::min(pauseMs_ * 2, kLongestPauseMs);
}

gboolean Tree::onRetry(gpointer tree) {
    auto* self = static_cast<Tree*>(tree);
    self->retryTimer_ = 0;
    self->advance();
    return G_SOURCE_REMOVE;
}

gboolean Tree::onSlow(gpointer tree) {
    auto* self = static_cast<Tree*>(tree);
    self->slowTimer_ = 0;
    if (self->opener_.busy() && self->opener_.address() != self->saidFailed_) {
        self->saidFailed_ = self->opener_.address();
        std::fprintf(stderr,
                     "%.*s: the accessibility bus \"%s\" lets the tree connect but does not answer; the tree waits "
                     "for it\n",
                     static_cast<int>(kLayerName.size()), kLayerName.data(), self->saidFailed_.c_str());
    }
    return G_SOURCE_REMOVE;
}

gboolean Tree::announceAll(gpointer data) {
    auto* tree = static_cast<Tree*>(data);
    if (theTree == tree) {
        for (std::size_t w = 0; w < tree->objects_.size(); ++w) tree->announceStart(w);
    }
    return G_SOURCE_REMOVE;
}

// Every listener hears every key, as GTK does it; one that keeps the key
// Every listener hears every key, as GTK does it; one that keeps the key
// keeps it from the window.
bool Tree::keyEvent(const KeyEvent& key) { return offerToListeners(key); }

int Tree::prepare(std::vector<pollfd>& fds) {
    GMainContext* context = g_main_context_default();
    g_main_context_prepare(context, &maxPriority_);
    gint timeout = -1;
    if (gfds_.empty()) gfds_.resize(8);
    while ((gfdCount_ = g_main_context_query(context, maxPriority_, &timeout, gfds_.data(),
                                             static_cast<gint>(gfds_.size()))) > static_cast<gint>(gfds_.size()))
        gfds_.resize(static_cast<std::size_t>(gfdCount_));
    for (gint i = 0; i < gfdCount_; ++i) {
        const GPollFD& g = gfds_[static_cast<std::size_t>(i)];
        fds.push_back(pollfd{g.fd, static_cast<short>(g.events), 0});
    }
    return timeout;
}

void Tree::dispatch(std::span<pollfd> fds) {
    GMainContext* context = g_main_context_default();
    for (gint i = 0; i < gfdCount_ && static_cast<std::size_t>(i) < fds.size(); ++i)
        gfds_[static_cast<std::size_t>(i)].revents = static_cast<gushort>(fds[static_cast<std::size_t>(i)].revents);
    if (g_main_context_check(context, maxPriority_, gfds_.data(), gfdCount_)) g_main_context_dispatch(context);
}
}  // namespace gui::platform::atk

extern "C" __attribute__((visibility("default"))) gui::platform::TreeBridge* tkrows_start_tree(
    gui::platform::TreeHost* host, const char* applicationName, const char* toolkitVersion, std::string* error) {
    if (gui::platform::atk::theTree != nullptr) {
        if (error != nullptr) *error = "the accessibility tree was already started";
        return nullptr;
    }
    gui::platform::atk::theToolkitVersion = toolkitVersion != nullptr ? toolkitVersion : "";
    auto tree = std::make_unique<gui::platform::atk::Tree>(*host, applicationName != nullptr ? applicationName : "");
    tree->start();
    return tree.release();
}