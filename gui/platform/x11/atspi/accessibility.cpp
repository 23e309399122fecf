#include "gui/platform/accessibility.h"

#include <tcl.h>
#include <tk.h>

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/a11y/window_access.h"
#include "gui/interp.h"
#include "gui/platform/x11/atspi/plugin_api.h"
#include "gui/platform/x11/atspi/plugins.h"
#include "gui/tcl/layer_error.h"
#include "gui/tcl/notifier.h"
#include "gui/tcl/scoped_env.h"

namespace gui::a11y {
namespace {

void report(const std::string& what) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kLayerName.size()), kLayerName.data(), what.c_str());
}

class Accessibility final : public TreeHost {
public:
    explicit Accessibility(Interp& interp) : interp_(interp) {}
    ~Accessibility() override { stop(); }

    void startWatching();
    void attach(WindowState& window);
    bool treeOn() const { return tree_ != nullptr; }

    // TreeHost
    std::size_t windowCount() const override { return windows_.size(); }
    Model& model(std::size_t window) override { return windows_.at(window)->model(); }
    Extents extents(std::size_t window, int node) override { return windows_.at(window)->extents(node); }
    void act(std::size_t window, int node) override { windows_.at(window)->act(node); }
    void select(std::size_t window, int node, int child) override { windows_.at(window)->select(node, child); }

private:
    static void onStatus(void* data, bool enabled) noexcept;
    static void onReady(ClientData data, int mask) noexcept;
    static void onDeadline(ClientData data) noexcept;
    static void onStartTree(ClientData data) noexcept;
    void service();
    void followWatch();
    void dropWatch();
    void startTree();
    void stop();

    Interp& interp_;
    StatusWatch* watch_ = nullptr;
    int watchedFd_ = -1;
    Tcl_TimerToken deadline_ = nullptr;
    bool wanted_ = false;
    bool treeStartPending_ = false;
    bool treeFailed_ = false;
    TreeBridge* tree_ = nullptr;
    // Kept until the end, closed ones too: the tree and queued actions may
    // still name them.
    std::vector<std::unique_ptr<WindowAccess>> windows_;
};

// A plain pointer, not a static object: a Toolkit that is itself a static
// may be destroyed after static objects made later, and it ends this.
Accessibility* theAccessibility = nullptr;

void Accessibility::startWatching() {
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (session == nullptr || *session == '\0') return;  // never a bus of our own
    std::string error;
    auto open = reinterpret_cast<OpenStatusWatchEntry>(loadPluginEntry(kStatusPlugin, kStatusEntry, error));
    if (open == nullptr) return;  // no plugin installed: nothing to follow
    watch_ = open(session, onStatus, this);
    if (watch_ != nullptr) followWatch();
}

// The watch's descriptor joins the loop's poll(); its own deadline (a call's
// time-out) is a timer, and there is none while it only listens.
void Accessibility::followWatch() {
    const int fd = watch_->fd();
    if (fd != watchedFd_ && watchedFd_ >= 0) Tcl_DeleteFileHandler(watchedFd_);
    const short events = watch_->events();
    int mask = TCL_READABLE;
    if ((events & POLLOUT) != 0) mask |= TCL_WRITABLE;
    if (fd >= 0) Tcl_CreateFileHandler(fd, mask, onReady, this);
    watchedFd_ = fd;
    if (deadline_ != nullptr) Tcl_DeleteTimerHandler(deadline_);
    deadline_ = nullptr;
    if (const std::optional<std::uint64_t> due = watch_->deadline()) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
        const std::uint64_t waitMs = *due > nowUs ? (*due - nowUs + 999) / 1000 : 0;
        deadline_ = Tcl_CreateTimerHandler(static_cast<int>(std::min<std::uint64_t>(waitMs, 1'000'000'000)), onDeadline, this);
    }
}

void Accessibility::dropWatch() {
    if (watchedFd_ >= 0) Tcl_DeleteFileHandler(watchedFd_);
    watchedFd_ = -1;
    if (deadline_ != nullptr) Tcl_DeleteTimerHandler(deadline_);
    deadline_ = nullptr;
    delete watch_;
    watch_ = nullptr;
}

void Accessibility::service() {
    if (watch_ == nullptr) return;
    // A lost session bus ends the watch: never a loop on a dead descriptor.
    if (watch_->process()) {
        followWatch();
    } else {
        dropWatch();
    }
}

void Accessibility::onReady(ClientData data, int) noexcept { static_cast<Accessibility*>(data)->service(); }

void Accessibility::onDeadline(ClientData data) noexcept {
    auto& self = *static_cast<Accessibility*>(data);
    self.deadline_ = nullptr;
    self.service();
}

void Accessibility::onStatus(void* data, bool enabled) noexcept {
    auto& self = *static_cast<Accessibility*>(data);
    self.wanted_ = enabled;
    // Started from the loop, not from inside the bus's own dispatch.
    if (enabled && self.tree_ == nullptr && !self.treeFailed_ && !self.treeStartPending_) {
        self.treeStartPending_ = true;
        Tcl_DoWhenIdle(onStartTree, &self);
    }
}

void Accessibility::onStartTree(ClientData data) noexcept {
    auto& self = *static_cast<Accessibility*>(data);
    self.treeStartPending_ = false;
    try {
        self.startTree();
    } catch (const std::exception& e) {
        self.treeFailed_ = true;
        report(std::string("no accessibility tree: ") + e.what());
    }
}

void Accessibility::startTree() {
    if (tree_ != nullptr || watch_ == nullptr || !wanted_) return;
    const std::string address = watch_->accessibilityBusAddress();
    if (address.empty()) return;  // asked again at the next change of the status
    std::string error;
    auto start = reinterpret_cast<StartTreeEntry>(loadPluginEntry(kTreePlugin, kTreeEntry, error));
    if (start == nullptr) {
        treeFailed_ = true;
        report("no accessibility tree: " + error);
        return;
    }
    for (auto& [serial, window] : interp_.windows) attach(*window);
    {
        // The bridge takes the bus from here rather than from the X server.
        const ScopedEnv bus("AT_SPI_BUS_ADDRESS", address);
        const std::string name = windows_.empty() ? std::string() : windows_.front()->model().nodes[Model::kApplication].name;
        tree_ = start(this, address.c_str(), name.c_str(), TK_PATCH_LEVEL, &error);
    }
    if (tree_ == nullptr) {
        treeFailed_ = true;
        report("no accessibility tree: " + error);
        return;
    }
    foldIntoNotifier(tree_);
    interp_.needsSettle = true;
}

void Accessibility::attach(WindowState& window) {
    std::unique_ptr<WindowAccess> access = WindowAccess::attach(interp_, window);
    if (access == nullptr) return;
    windows_.push_back(std::move(access));
    if (tree_ != nullptr) tree_->windowsChanged();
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
    for (auto& window : windows_) window->closing();
    windows_.clear();
}

}  // namespace

void onRead(Interp& interp, WindowState& window) {
    if (theAccessibility == nullptr) {
        theAccessibility = new Accessibility(interp);
        theAccessibility->startWatching();
    }
    if (theAccessibility->treeOn()) theAccessibility->attach(window);
}

void shutdown() { delete std::exchange(theAccessibility, nullptr); }

}  // namespace gui::a11y
