#pragma once
// What the program and its accessibility plugins say to each other. The
// plugins are built with the program, by the same compiler, so C++ types may
// cross; only the entry points are looked up by their C names.

#include <string>

#include "gui/platform/x11/atspi/key_event.h"
#include "gui/a11y/model.h"
#include "gui/platform/x11/poll_notifier.h"

namespace gui::platform {

// The session's accessibility side, followed for as long as it lives: the
// status, and while it is on, an accessibility bus that answers. Everything
// it asks goes out without waiting for the answer; it runs in a loop of its
// own, waited on through one descriptor.
class StatusWatch {
public:
    virtual ~StatusWatch() = default;
    // Readable whenever the watch has something to do, a pause that ended too.
    virtual int fd() const = 0;
    // Does what is due; false once the session bus is gone.
    virtual bool process() = 0;
};

struct WatchCallbacks {
    // The status, each time it is read or changes: true when an assistive
    // technology is on.
    void (*status)(void* context, bool enabled);
    // While the status is on: the accessibility bus the launcher names has
    // answered a call. Again each time the launcher (restarted) names another.
    void (*busReady)(void* context, const char* address);
};

// The program's side, as the tree plugin sees it.
class TreeHost {
public:
    virtual ~TreeHost() = default;
    // Everything on screen, one model per window, in creation order.
    virtual std::size_t windowCount() const = 0;
    virtual a11y::Model& model(std::size_t window) = 0;
    // Screen rectangle of a node.
    virtual a11y::Extents extents(std::size_t window, int node) = 0;
    // Screen rectangle of a character of the text a combo box shows.
    virtual a11y::Extents characterExtents(std::size_t window, int node, int offset) = 0;
    // Performs the node's action, or selects child `child` of a page tab list
    // or list, later in the loop, as the user's own click or pick would.
    virtual void act(std::size_t window, int node) = 0;
    virtual void select(std::size_t window, int node, int child) = 0;
    // The tree went onto the bus (again, after a restart of the services).
    virtual void joinedBus() = 0;
};

// The tree on the accessibility bus. It listens to every model of the host;
// its event loop is folded into the notifier by the program.
class TreeBridge : public FoldedSource {
public:
    // A window was added to or removed from the host.
    virtual void windowsChanged() = 0;
    // An accessibility bus answered: the tree goes onto it, leaving the one
    // it is on for another. The connection is opened where a hung bus cannot
    // hold the loop, and one that fails is tried again after a growing pause
    // until it succeeds or another bus is named. Naming the bus it is on, or
    // is trying, again changes nothing.
    virtual void useBus(const std::string& address) = 0;
    // A key pressed or released in one of the host's windows, before the
    // window acts on it; true when an assistive technology kept it for
    // itself, and the window must not act on it.
    virtual bool keyEvent(const KeyEvent& key) = 0;
};

}  // namespace gui::platform

// Entry points, looked up with dlsym.
extern "C" {
// nullptr when the session bus cannot be reached.
using OpenStatusWatchEntry = gui::platform::StatusWatch* (*)(const char* sessionAddress,
                                                         const gui::platform::WatchCallbacks& callbacks, void* context);
// The tree, off the bus until it is named one; nullptr, with the reason in
// `error`, when it cannot be made.
using StartTreeEntry = gui::platform::TreeBridge* (*)(gui::platform::TreeHost* host,
                                                   const char* applicationName, const char* toolkitVersion,
                                                   std::string* error);
}

namespace gui::platform {
inline constexpr const char* kStatusPlugin = "tkrows-atspi-status.so";
inline constexpr const char* kStatusEntry = "tkrows_open_status_watch";
inline constexpr const char* kTreePlugin = "tkrows-atspi-tree.so";
inline constexpr const char* kTreeEntry = "tkrows_start_tree";
}  // namespace gui::platform
