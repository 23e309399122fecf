#pragma once
// The program's accessibility tree on the AT-SPI bus: one ATK object per
// node of every window's model (accessible.h), each window's changes turned
// into ATK signals, served by atk-bridge. GLib's main context is not run
// here: the program folds it into its own poll() (prepare and dispatch).

#include <atk/atk.h>
#include <glib.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gui/a11y/model.h"
#include "gui/platform/x11/atspi/plugin_api.h"
#include "gui/platform/x11/atspi/plugins/tree/accessible.h"
#include "gui/platform/x11/atspi/plugins/tree/bus_opener.h"

namespace gui::platform::atk {

class Tree;
// The one tree of the process, while it lives; ATK asks for its root without
// naming it.
extern Tree* theTree;

// Turns a window's model changes into ATK signals on that window's objects.
class WindowListener final : public a11y::ModelListener {
public:
    WindowListener(Tree& tree, std::size_t window) : tree_(tree), window_(window) {}
    void nameChanged(int node) override;
    void descriptionChanged(int node) override;
    void textChanged(int node, const std::string& before) override;
    void stateChanged(int node, a11y::State state, bool on) override;
    void selectionChanged(int node) override;
    void focused(int node) override;
    void childrenChanged(int parent, int child, int index, bool added) override;

private:
    AtkObject* object(int node) const;
    const a11y::Node* node(int id) const;
    Tree& tree_;
    std::size_t window_;
};

class Tree final : public gui::platform::TreeBridge {
public:
    Tree(TreeHost& host, std::string applicationName) : host_(host), applicationName_(std::move(applicationName)) {}

    // Only at the program's end. The bridge and the objects are left as they
    // are, still reachable, and the bus sees the connection close: tearing
    // them down while a client still held objects made a newer bridge free
    // its registry twice and abort the program on its way out.
    ~Tree() override {
        for (guint source : {openedWatch_, retryTimer_, slowTimer_}) {
            if (source != 0) g_source_remove(source);
        }
        if (acquired_) g_main_context_release(g_main_context_default());
        for (std::size_t w = 0; w < objects_.size() && w < host_.windowCount(); ++w) host_.model(w).listener = nullptr;
        static auto* const keptToTheEnd = new std::vector<std::vector<AtkObject*>>();
        keptToTheEnd->insert(keptToTheEnd->end(), objects_.begin(), objects_.end());
        keptToTheEnd->push_back({application_});
        theTree = nullptr;
    }

    // Its objects made; off the bus until useBus().
    void start();

    const a11y::Node* nodeOf(std::size_t window, int node) const {
        if (window >= host_.windowCount()) return nullptr;
        const a11y::Model& model = host_.model(window);
        if (node < 0 || static_cast<std::size_t>(node) >= model.nodes.size()) return nullptr;
        return &model.nodes[static_cast<std::size_t>(node)];
    }
    const a11y::Node* nodeOf(const Accessible& a) const { return nodeOf(a.window, a.node); }
    AtkObject* objectOf(std::size_t window, int node) const {
        if (window >= objects_.size() || node < 0 || static_cast<std::size_t>(node) >= objects_[window].size())
            return nullptr;
        return objects_[window][static_cast<std::size_t>(node)];
    }
    AtkObject* application() const { return application_; }
    std::size_t windowCount() const { return objects_.size(); }
    TreeHost& host() { return host_; }

    // FoldedSource
    int prepare(std::vector<pollfd>& fds) override;
    void dispatch(std::span<pollfd> fds) override;

    // TreeBridge
    void windowsChanged() override { makeObjects(); }
    void useBus(const std::string& address) override;
    bool keyEvent(const gui::platform::KeyEvent& key) override;

private:
    void makeObjects();
    void announceStart(std::size_t window);
    static gboolean announceAll(gpointer tree);
    static constexpr guint kAnnounceDelayMs = 300;

    // Onto the bus last named, through the opener; each failure is tried
    // again after a pause that doubles, as the status watch's does.
    void advance();
    void opened();
    void failed(const std::string& address);
    static gboolean onOpened(gint fd, GIOCondition condition, gpointer tree);
    static gboolean onRetry(gpointer tree);
    static gboolean onSlow(gpointer tree);
    static constexpr guint kFirstPauseMs = 500;
    static constexpr guint kLongestPauseMs = 60'000;
    // An opening that takes this long is said once: the bus is likely hung.
    static constexpr guint kSlowOpeningMs = 10'000;

    TreeHost& host_;
    std::string applicationName_;
    AtkObject* application_ = nullptr;
    std::vector<std::vector<AtkObject*>> objects_;
    std::vector<std::unique_ptr<WindowListener>> listeners_;
    std::vector<GPollFD> gfds_;
    gint gfdCount_ = 0;
    gint maxPriority_ = 0;
    bool acquired_ = false;
    bool bridgeOn_ = false;
    BusOpener opener_;
    std::string wantedBus_;  // the bus last named
    std::string onBus_;      // the bus the bridge is on, while it is
    guint openedWatch_ = 0;
    guint retryTimer_ = 0;
    guint slowTimer_ = 0;
    guint pauseMs_ = kFirstPauseMs;
    std::string saidFailed_;  // the bus whose failure was said, said once
};


}  // namespace gui::platform::atk
