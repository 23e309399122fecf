#pragma once
// A deadline on the steady clock that Tcl's event loop keeps. Tcl 8.6 timers
// follow the wall clock, so a clock step (NTP, a manual change, a resumed
// virtual machine) would move one by the size of the step; and every timer
// that is due runs in one event, so the loop could not tell ours from Tk's.

#include <tcl.h>

#include <chrono>

namespace gui {

class LoopDeadline {
public:
    using Clock = std::chrono::steady_clock;

    // While it lives, no wait of the event loop sleeps past `at`, and the
    // first turn of the loop after `at` services an event of its own that
    // marks it reached and does nothing else.
    explicit LoopDeadline(Clock::time_point at);
    ~LoopDeadline();
    LoopDeadline(const LoopDeadline&) = delete;
    LoopDeadline& operator=(const LoopDeadline&) = delete;

    bool passed() const { return Clock::now() >= at_; }
    // The loop has serviced the deadline's event.
    bool reached() const { return reached_; }

private:
    static void setUp(ClientData data, int flags) noexcept;
    static void check(ClientData data, int flags) noexcept;
    static int service(Tcl_Event* event, int flags) noexcept;
    static int isOurs(Tcl_Event* event, ClientData data) noexcept;

    Clock::time_point at_;
    bool queued_ = false;
    bool reached_ = false;
};

}  // namespace gui
