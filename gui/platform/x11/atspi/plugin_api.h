#pragma once
// What the program and its accessibility plugins say to each other. The
// plugins are built with the program, by the same compiler, so C++ types may
// cross; only the entry points are looked up by their C names.

#include <cstdint>
#include <optional>
#include <string>

#include "gui/a11y/model.h"
#include "gui/tcl/notifier.h"

namespace gui::a11y {

// The session bus's accessibility status, followed for as long as it lives.
class StatusWatch {
public:
    virtual ~StatusWatch() = default;
    // The connection's descriptor and the poll() events it waits for now.
    virtual int fd() const = 0;
    virtual short events() const = 0;
    // When the connection has work due without any input (a call's time-out),
    // in microseconds of CLOCK_MONOTONIC.
    virtual std::optional<std::uint64_t> deadline() const = 0;
    // Handles whatever is waiting; false once the connection is gone.
    virtual bool process() = 0;
    // The accessibility bus's address, asked of its launcher; empty when it
    // cannot be had.
    virtual std::string accessibilityBusAddress() = 0;
};

// Called with the status each time it is read or changes: true when an
// assistive technology is on.
using StatusCallback = void (*)(void* context, bool enabled);

// The program's side, as the tree plugin sees it.
class TreeHost {
public:
    virtual ~TreeHost() = default;
    // Everything on screen, one model per window, in creation order.
    virtual std::size_t windowCount() const = 0;
    virtual Model& model(std::size_t window) = 0;
    // Screen rectangle of a node.
    virtual Extents extents(std::size_t window, int node) = 0;
    // Performs the node's action, or selects child `child` of a page tab list
    // or list, later in the loop, as the user's own click or pick would.
    virtual void act(std::size_t window, int node) = 0;
    virtual void select(std::size_t window, int node, int child) = 0;
};

// The tree on the accessibility bus. It listens to every model of the host;
// its event loop is folded into the notifier by the program.
class TreeBridge : public FoldedSource {
public:
    // A window was added to or removed from the host.
    virtual void windowsChanged() = 0;
};

}  // namespace gui::a11y

// Entry points, looked up with dlsym.
extern "C" {
// nullptr when the session bus cannot be reached.
using OpenStatusWatchEntry = gui::a11y::StatusWatch* (*)(const char* sessionAddress,
                                                          gui::a11y::StatusCallback callback, void* context);
// nullptr, with the reason in `error`, when the bridge does not start.
using StartTreeEntry = gui::a11y::TreeBridge* (*)(gui::a11y::TreeHost* host, const char* busAddress,
                                                   const char* applicationName, const char* toolkitVersion,
                                                   std::string* error);
}

namespace gui::a11y {
inline constexpr const char* kStatusPlugin = "tkrows-atspi-status.so";
inline constexpr const char* kStatusEntry = "tkrows_open_status_watch";
inline constexpr const char* kTreePlugin = "tkrows-atspi-tree.so";
inline constexpr const char* kTreeEntry = "tkrows_start_tree";
}  // namespace gui::a11y
