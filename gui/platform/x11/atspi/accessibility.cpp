#include "gui/platform/accessibility.h"

#include <tcl.h>
#include <tk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "gui/platform/x11/atspi/plugin_api.h"
#include "gui/platform/x11/atspi/plugins.h"
#include "gui/platform/x11/key_events.h"
#include "gui/platform/x11/poll_notifier.h"
#include "gui/tcl/layer_error.h"
#include "gui/tcl/scoped_env.h"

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
    void act(std::size_t window, int node) override { windows_.act(window, node); }
    void select(std::size_t window, int node, int child) override { windows_.select(window, node, child); }

private:
    static void onStatus(void* data, bool enabled) noexcept;
    static void onBusReady(void* data, const char* address) noexcept;
    static void onReady(ClientData data, int mask) noexcept;
    static void onStartTree(ClientData data) noexcept;
    void service();
    void dropWatch();
    void startTree(const std::string& address);
    void moveTree(const std::string& address);
    void stop();

    AccessibleWindows& windows_;
    StatusWatch* watch_ = nullptr;
    int watchedFd_ = -1;
    bool wanted_ = false;
    bool treeStartPending_ = false;
    bool treeFailed_ = false;
    bool treeStuck_ = false;  // the bridge could not follow a restart of the services
    std::string readyBus_;  // the last bus that answered, named by the launcher
    std::string treeBus_;   // the bus the tree is on
    TreeBridge* tree_ = nullptr;
    std::chrono::steady_clock::time_point keysPausedUntil_{};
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

void Accessibility::onStatus(void* data, bool enabled) noexcept { static_cast<Accessibility*>(data)->wanted_ = enabled; }

// Started from the loop, not from inside the watch's own dispatch.
void Accessibility::onBusReady(void* data, const char* address) noexcept {
    auto& self = *static_cast<Accessibility*>(data);
    try {
        self.readyBus_ = address;
    } catch (const std::exception&) {
        return;
    }
    if (!self.treeStartPending_) {
        self.treeStartPending_ = true;
        Tcl_DoWhenIdle(onStartTree, &self);
    }
}

void Accessibility::onStartTree(ClientData data) noexcept {
    auto& self = *static_cast<Accessibility*>(data);
    self.treeStartPending_ = false;
    try {
        if (self.tree_ == nullptr) {
            self.startTree(self.readyBus_);
        } else if (self.readyBus_ != self.treeBus_) {
            self.moveTree(self.readyBus_);
        }
    } catch (const std::exception& e) {
        self.treeFailed_ = true;
        report(std::string("no accessibility tree: ") + e.what());
    }
}

void Accessibility::startTree(const std::string& address) {
    if (tree_ != nullptr || treeFailed_ || !wanted_ || address.empty()) return;
    std::string error;
    auto start = reinterpret_cast<StartTreeEntry>(loadPluginEntry(kTreePlugin, kTreeEntry, error));
    if (start == nullptr) {
        treeFailed_ = true;
        report("no accessibility tree: " + error);
        return;
    }
    windows_.attachAll();
    {
        // The bridge takes the bus from here rather than from the X server.
        const ScopedEnv bus("AT_SPI_BUS_ADDRESS", address);
        const std::string name =
            windows_.windowCount() == 0 ? std::string() : windows_.model(0).nodes[a11y::Model::kApplication].name;
        tree_ = start(this, name.c_str(), TK_PATCH_LEVEL, &error);
    }
    if (tree_ == nullptr) {
        treeFailed_ = true;
        report("no accessibility tree: " + error);
        return;
    }
    treeBus_ = address;
    foldIntoNotifier(tree_);
    windows_.changed();
}

// The services restarted: the old bus is gone, the new one has answered.
void Accessibility::moveTree(const std::string& address) {
    if (treeStuck_) return;
    std::string error;
    bool moved = false;
    {
        const ScopedEnv bus("AT_SPI_BUS_ADDRESS", address);
        moved = tree_->moveToNewBus(error);
    }
    if (!moved) {
        treeStuck_ = true;  // said once
        report("the accessibility services restarted, and the tree cannot follow them to their new bus (" + error +
               "): restart the program to be read again");
        return;
    }
    treeBus_ = address;
    windows_.changed();
}

// The bridge asks the registry, and through it every screen reader, about
// each key and waits for the answer: normally a few milliseconds, but up to
// the bus's time-out of 9 s when a listener hangs. After one such stall the
// window takes its keys back for a while rather than stall at every key.
bool Accessibility::forwardKey(const KeyEvent& key) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kStall = std::chrono::seconds(1);
    constexpr auto kPause = std::chrono::seconds(30);
    if (tree_ == nullptr) return false;
    const auto start = Clock::now();
    if (start < keysPausedUntil_) return false;
    const bool kept = tree_->keyEvent(key);
    const auto end = Clock::now();
    if (end - start > kStall) keysPausedUntil_ = end + kPause;
    return kept;
}

void Accessibility::stop() {
    dropWatch();
    if (treeStartPending_) Tcl_CancelIdleCall(onStartTree, this);
    treeStartPending_ = false;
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
    return theAccessibility != nullptr && theAccessibility->forwardKey(keyEventOf(key));
}

void stopAccessibility() { delete std::exchange(theAccessibility, nullptr); }

}  // namespace gui::platform
