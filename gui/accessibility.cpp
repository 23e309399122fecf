#include "gui/accessibility.h"

#include <memory>
#include <utility>
#include <vector>

#include "gui/a11y/window_access.h"
#include "gui/interp.h"
#include "gui/platform/accessibility.h"
#include "gui/window_state.h"

namespace gui {
namespace {

class AccessibleWindowList final : public platform::AccessibleWindows {
public:
    explicit AccessibleWindowList(Interp& interp) : interp_(interp) {}
    ~AccessibleWindowList() override {
        for (auto& window : windows_) window->closing();
    }

    void attach(WindowState& window) {
        std::unique_ptr<a11y::WindowAccess> access = a11y::WindowAccess::attach(interp_, window);
        if (access == nullptr) return;
        access->forwardKeys([](const XKeyEvent& key) { return platform::offerKey(key); });
        windows_.push_back(std::move(access));
        platform::accessibleWindowsChanged();
    }

    // platform::AccessibleWindows
    void attachAll() override {
        for (auto& [serial, window] : interp_.windows) attach(*window);
    }
    std::size_t windowCount() const override { return windows_.size(); }
    a11y::Model& model(std::size_t window) override { return windows_.at(window)->model(); }
    a11y::Extents extents(std::size_t window, int node) override { return windows_.at(window)->extents(node); }
    a11y::Extents characterExtents(std::size_t window, int node, int offset) override {
        return windows_.at(window)->characterExtents(node, offset);
    }
    void act(std::size_t window, int node) override { windows_.at(window)->act(node); }
    void select(std::size_t window, int node, int child) override { windows_.at(window)->select(node, child); }
    void focus(std::size_t window, int node) override { windows_.at(window)->focus(node); }
    void changed() override { interp_.needsSettle = true; }

private:
    Interp& interp_;
    // Kept until the end, closed ones too: the platform's tree and queued
    // actions may still name them.
    std::vector<std::unique_ptr<a11y::WindowAccess>> windows_;
};

// A plain pointer, not a static object: a Toolkit that is itself a static
// may be destroyed after static objects made later, and it ends this.
AccessibleWindowList* theWindows = nullptr;

}  // namespace

void serveAccessibility(Interp& interp, WindowState& window) {
    if (theWindows == nullptr) {
        theWindows = new AccessibleWindowList(interp);
        platform::followAccessibility(*theWindows);
    }
    if (platform::accessibilityServed()) theWindows->attach(window);
}

void stopAccessibility() {
    if (theWindows == nullptr) return;
    platform::stopAccessibility();
    delete std::exchange(theWindows, nullptr);
}

}  // namespace gui
