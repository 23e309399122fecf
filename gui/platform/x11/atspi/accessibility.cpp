#include "gui/platform/accessibility.h"

#include <tcl.h>
#include <tk.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "gui/platform/x11/atspi/key_stall.h"
#include "gui/platform/x11/atspi/plugin_api.h"
#include "gui/platform/x11/atspi/plugins.h"
#include "gui/platform/x11/atspi/tree_start.h"
#include "gui/platform/x11/kept_key.h"
#include "gui/platform/x11/key_events.h"
#include "gui/platform/x11/poll_notifier.h"
#include "gui/tcl/layer_error.h"

namespace gui::platform {
namespace {

void report(const std::string& what) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kLayerName.size()), kLayerName.data(), what.c_str());
}

class Accessibility final : public TreeHost {
public:
    explicit Accessibility(AccessibleWindows& windows) : windows_(windows) {}
    ~Accessibility() override { stop(); }

    void startWatching();
    bool treeOn() const { return tree_ != nullptr; }
    void windowsChanged() {
        if (tree_ != nullptr) tree_->windowsChanged();
    }
    bool forwardKey(const KeyEvent& key);

    // TreeHost
    std::size_t windowCount() const override { return windows_.windowCount(); }
    a11y::Model& model(std::size_t window) override { return windows_.model(window); }
    a11y::Extents extents(std::size_t window, int node) override { return windows_.extents(window, node); }
    a11y::Extents characterExtents(std::size_t window, int node, int offset) override {
        return windows_.characterExtents(window, node, offset);
    }
    void act(std::size_t window, int node) override { windows_.act(window, node); }
    void select(std::size_t window, int node, int child) override { windows_.select(window, node, child); }
    void joinedBus() override { windows_.changed(); }

private:
    static void onStatus(void* data, bool enabled) noexcept;
    static void onBusReady(void* data, const char* address) noexcept;
    static void onReady(ClientData data, int mask) noexcept;
    static void onStartTree(ClientData data) noexcept;
    void service();
    void dropWatch();
    void queueTreeStart();
    void startTree();
    void stop();

    AccessibleWindows& windows_;
    StatusWatch* watch_ = nullptr;
    int watchedFd_ = -1;
    TreeStartOrder order_;
    bool treeStartQueued_ = false;
    bool treeFailed_ = false;  // the tree plugin could not be loaded or started, said once
    TreeBridge* tree_ = nullptr;
    KeyStallJudge keys_;
};

// A plain pointer, not a static object: the layer may stop it from a static
// of its own, destroyed after static objects made later.
Accessibility* theAccessibility = nullptr;

// The watch's one descriptor joins the loop's poll(): its calls, its tries
// of a bus and its pauses between them all wake it.
void Accessibility::startWatching() {
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (session == nullptr || *session == '\0') return;  // never a bus of our own
    std::string error;
    auto open = reinterpret_cast<OpenStatusWatchEntry>(loadPluginEntry(kStatusPlugin, kStatusEntry, error));
    if (open == nullptr) return;  // no plugin installed: nothing to follow
    watch_ = open(session, WatchCallbacks{onStatus, onBusReady}, this);
    if (watch_ == nullptr) return;
    watchedFd_ = watch_->fd();
    if (watchedFd_ >= 0) Tcl_CreateFileHandler(watchedFd_, TCL_READABLE, onReady, this);
    service();  // arms the watch's loop for its first wait
}

void Accessibility::dropWatch() {
    if (watchedFd_ >= 0) Tcl_DeleteFileHandler(watchedFd_);
    watchedFd_ = -1;
    delete watch_;
    watch_ = nullptr;
}

void Accessibility::service() {
    // A lost session bus ends the watch: never a loop on a dead descriptor.
    if (watch_ != nullptr && !watch_->process()) dropWatch();
}

void Accessibility::onReady(ClientData data, int) noexcept { static_cast<Accessibility*>(data)->service(); }

void Accessibility::onStatus(void* data, bool enabled) noexcept {
    auto& self = *static_cast<Accessibility*>(data);
    if (self.order_.statusRead(enabled)) self.queueTreeStart();
}

void Accessibility::onBusReady(void* data, const char* address) noexcept {
    auto& self = *static_cast<Accessibility*>(data);
    try {
        if (self.order_.busReady(address)) self.queueTreeStart();
    } catch (const std::exception& e) {
        report(std::string("the accessibility bus is not followed: ") + e.what());
    }
}

// Started from the loop, not from inside the watch's own dispatch.
void Accessibility::queueTreeStart() {
    treeStartQueued_ = true;
    Tcl_DoWhenIdle(onStartTree, this);
}

void Accessibility::onStartTree(ClientData data) noexcept {
    auto& self = *static_cast<Accessibility*>(data);
    self.treeStartQueued_ = false;
    try {
        const std::optional<std::string> bus = self.order_.due();
        if (!bus) return;
        if (self.tree_ == nullptr) self.startTree();
        if (self.tree_ != nullptr) self.tree_->useBus(*bus);
    } catch (const std::exception& e) {
        self.treeFailed_ = true;
        report(std::string("no accessibility tree: ") + e.what());
    }
}

void Accessibility::startTree() {
    if (tree_ != nullptr || treeFailed_) return;
    std::string error;
    auto start = reinterpret_cast<StartTreeEntry>(loadPluginEntry(kTreePlugin, kTreeEntry, error));
    if (start == nullptr) {
        treeFailed_ = true;
        report("no accessibility tree: " + error);
        return;
    }
    windows_.attachAll();
    const std::string name =
        windows_.windowCount() == 0 ? std::string() : windows_.model(0).nodes[a11y::Model::kApplication].name;
    tree_ = start(this, name.c_str(), TK_PATCH_LEVEL, &error);
    if (tree_ == nullptr) {
        treeFailed_ = true;
        report("no accessibility tree: " + error);
        return;
    }
    foldIntoNotifier(tree_);
    windows_.changed();
}

// Keys wait on the screen reader's answer; a stall judged over the keys
// makes the window take them back for a while (key_stall.h).
bool Accessibility::forwardKey(const KeyEvent& key) {
    if (tree_ == nullptr) return false;
    const auto start = KeyStallJudge::Clock::now();
    if (!keys_.keysGo(start)) return false;
    const bool kept = tree_->keyEvent(key);
    keys_.answered(start, KeyStallJudge::Clock::now());
    return kept;
}

void Accessibility::stop() {
    dropWatch();
    if (treeStartQueued_) Tcl_CancelIdleCall(onStartTree, this);
    treeStartQueued_ = false;
    order_.cancelled();
    if (tree_ != nullptr) {
        foldIntoNotifier(nullptr);
        delete tree_;  // takes the tree off the bus; nothing names the models after it
        tree_ = nullptr;
    }
}

}  // namespace

void followAccessibility(AccessibleWindows& windows) {
    if (theAccessibility != nullptr) return;
    theAccessibility = new Accessibility(windows);
    theAccessibility->startWatching();
}

bool accessibilityServed() { return theAccessibility != nullptr && theAccessibility->treeOn(); }

void accessibleWindowsChanged() {
    if (theAccessibility != nullptr) theAccessibility->windowsChanged();
}

// ATK's signals go out as they are emitted.
void tellAccessibleChanges() {}

bool offerKey(const XKeyEvent& key) {
    if (reissuingKeptKey()) return false;  // shown when it came
    return theAccessibility != nullptr && theAccessibility->forwardKey(keyEventOf(key));
}

void stopAccessibility() { delete std::exchange(theAccessibility, nullptr); }

}  // namespace gui::platform
