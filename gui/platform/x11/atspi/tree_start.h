#pragma once
// When the tree goes onto the accessibility bus: once the status is on and a
// bus has answered, in whichever order the two come, and again each time
// another bus answers. The start itself runs later in the loop, queued once
// however often it is asked for.

#include <optional>
#include <string>

namespace gui::platform {

class TreeStartOrder {
public:
    // Each returns true when a start is to be queued now.
    // Turned on with a bus already known, the start is queued again: one
    // queued while the status was off found nothing to do.
    bool statusRead(bool on) {
        on_ = on;
        return on && !bus_.empty() && queue();
    }
    bool busReady(const std::string& address) {
        bus_ = address;
        return queue();
    }
    // The queued start runs: the bus to put the tree on, or none.
    std::optional<std::string> due() {
        queued_ = false;
        if (!on_ || bus_.empty()) return std::nullopt;
        return bus_;
    }
    // The queued start was dropped unrun (the program ends).
    void cancelled() { queued_ = false; }

private:
    bool queue() {
        if (queued_) return false;
        queued_ = true;
        return true;
    }

    bool on_ = false;
    bool queued_ = false;
    std::string bus_;  // the last bus that answered
};

}  // namespace gui::platform
