#pragma once
// The WinEvents a window's model changes call for, gathered as they happen
// and handed out once the snapshot has caught up, so that a screen reader
// reading an element in its event handler reads it as it is now.

#include <windows.h>

#include <functional>
#include <vector>

#include "gui/a11y/model.h"
#include "gui/platform/win32/accessible_snapshot.h"

namespace gui::platform::win32 {

struct WinEvent {
    DWORD event;
    int node;
    bool operator==(const WinEvent&) const = default;
};

class WinEventQueue final : public a11y::ModelListener {
public:
    // `changed` is told of every change of the model, with or without an event.
    WinEventQueue(const a11y::Model& model, std::function<void()> changed);

    // A pick's value change waits for the read after it, when the program
    // has also described the new result: a screen reader reading the
    // selector on the event hears both new, never the old result.
    bool heldForRead() const { return heldForRead_; }
    // What to raise, in order: each once, and a page shown or hidden by its
    // top node only. Empties the queue and releases the hold.
    std::vector<WinEvent> take(const Snapshot& snapshot);

    // ModelListener
    void nameChanged(int node) override;
    void descriptionChanged(int node) override;
    void textChanged(int node, const std::string& before) override;
    void stateChanged(int node, a11y::State state, bool on) override;
    void selectionChanged(int node) override;
    void focused(int node) override;
    void childrenChanged(int parent, int child, int index, bool added) override;

private:
    void queue(DWORD event, int node);

    const a11y::Model& model_;
    const std::function<void()> changed_;
    std::vector<WinEvent> pending_;
    bool heldForRead_ = false;
};

}  // namespace gui::platform::win32
