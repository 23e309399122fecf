#pragma once
// The bridge asks the registry, and through it every screen reader, about
// each key and waits for the answer: normally a few milliseconds, but up to
// the bus's time-out when a listener hangs, and up to a second at every key
// while the accessibility bus or its registry is stopped. The stall is judged
// over the keys, not per key: once the slow keys of the last few seconds have
// waited more than a second in all, the window takes its keys back for a
// while. A typist so waits at most that second and the one key that crossed
// it.

#include <chrono>
#include <deque>

namespace gui::platform {

class KeyStallJudge {
public:
    using Clock = std::chrono::steady_clock;
    // Slower than any working screen reader (a quarter second at most on a loaded machine).
    static constexpr auto kSlowKey = std::chrono::milliseconds(400);
    static constexpr auto kStall = std::chrono::seconds(1);
    static constexpr auto kWindow = std::chrono::seconds(10);
    static constexpr auto kPause = std::chrono::seconds(30);

    // Whether a key at `now` goes to the screen reader, or the window keeps it.
    bool keysGo(Clock::time_point now) const { return now >= pausedUntil_; }

    // The screen reader was asked about a key from `start` to `end`.
    void answered(Clock::time_point start, Clock::time_point end) {
        while (!slow_.empty() && slow_.front().end + kWindow < end) {
            waited_ -= slow_.front().length;
            slow_.pop_front();
        }
        const Clock::duration length = end - start;
        if (length < kSlowKey) return;
        slow_.push_back({end, length});
        waited_ += length;
        if (waited_ > kStall) {
            pausedUntil_ = end + kPause;
            slow_.clear();
            waited_ = {};
        }
    }

private:
    struct SlowKey {
        Clock::time_point end;
        Clock::duration length;
    };
    std::deque<SlowKey> slow_;  // within the last kWindow
    Clock::duration waited_{};  // their waits in all
    Clock::time_point pausedUntil_{};
};

}  // namespace gui::platform
