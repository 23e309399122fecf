// When the window takes its keys back from a stalled screen reader, and when
// the tree is put on the accessibility bus, whatever order the status and
// the bus come in. Times are simulated: no clock, no bus.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gui/platform/x11/atspi/key_stall.h"
#include "gui/platform/x11/atspi/tree_start.h"

namespace {

using namespace std::chrono_literals;
using gui::platform::KeyStallJudge;
using gui::platform::TreeStartOrder;
using Clock = KeyStallJudge::Clock;
using Ms = std::chrono::milliseconds;

struct KeyRun {
    Ms gap;   // between one key's answer and the next key
    Ms wait;  // how long the screen reader takes to answer each key
    int keys;
};

struct StallCase {
    std::string name;
    std::vector<KeyRun> runs;
    std::optional<int> firstKept;  // the first key the window keeps, counted from 0; none
    friend std::ostream& operator<<(std::ostream& out, const StallCase& c) { return out << c.name; }
};

class KeyStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(KeyStall, TakesTheKeysBackOnceTheyHaveWaitedTooLongInAll) {
    KeyStallJudge judge;
    auto now = Clock::time_point{} + 1h;
    int key = 0;
    std::optional<int> firstKept;
    Clock::duration waited{};  // by the typist, before the window kept a key
    for (const KeyRun& run : GetParam().runs) {
        for (int i = 0; i < run.keys; ++i, ++key) {
            now += run.gap;
            if (!judge.keysGo(now)) {
                if (!firstKept) firstKept = key;
                continue;
            }
            judge.answered(now, now + run.wait);
            now += run.wait;
            if (!firstKept && run.wait >= KeyStallJudge::kSlowKey) waited += run.wait;
        }
    }
    EXPECT_EQ(firstKept, GetParam().firstKept);
    if (firstKept) {
        // The bound the README gives: the slow keys wait the stall allowed and
        // the one key that crossed it.
        Clock::duration longest{};
        for (const KeyRun& run : GetParam().runs) longest = std::max<Clock::duration>(longest, run.wait);
        EXPECT_LE(waited, KeyStallJudge::kStall + longest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, KeyStall,
    ::testing::Values(
        // A screen reader at work: milliseconds a key, a quarter second on a loaded machine.
        StallCase{"ResponsiveReader", {{Ms(40), Ms(12), 400}}, std::nullopt},
        StallCase{"LoadedReader", {{Ms(40), Ms(250), 200}}, std::nullopt},
        // A listener that hangs until the bus's time-out.
        StallCase{"OneHungKey", {{Ms(40), Ms(12), 5}, {Ms(40), Ms(9000), 1}, {Ms(40), Ms(12), 5}}, 6},
        // A stopped registry or bus: the bridge gives up on each key within a second.
        StallCase{"StoppedRegistry", {{Ms(100), Ms(900), 10}}, 2},
        StallCase{"StoppedRegistryHalfSecondKeys", {{Ms(100), Ms(500), 10}}, 3},
        StallCase{"StoppedAfterFastKeys", {{Ms(40), Ms(12), 50}, {Ms(100), Ms(700), 10}}, 52},
        // Now and then one slow key, far apart: no stall to speak of.
        StallCase{"RareSlowKeys", {{Ms(20'000), Ms(600), 10}}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(KeyStallPause, KeysGoToTheReaderAgainOnceThePauseIsOver) {
    KeyStallJudge judge;
    const auto start = Clock::time_point{} + 1h;
    judge.answered(start, start + 2s);
    EXPECT_FALSE(judge.keysGo(start + 2s));
    EXPECT_FALSE(judge.keysGo(start + 2s + KeyStallJudge::kPause - 1ms));
    EXPECT_TRUE(judge.keysGo(start + 2s + KeyStallJudge::kPause));
}

// What the program hears, in order: "on", "off", "bus:ADDRESS", and "run"
// when the loop runs a start that was queued (only if one was).
struct OrderCase {
    std::string name;
    std::vector<std::string> events;
    std::vector<std::string> started;  // the buses the tree was put on
    friend std::ostream& operator<<(std::ostream& out, const OrderCase& c) { return out << c.name; }
};

class TreeStart : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TreeStart, GoesOntoTheLastBusWhileTheStatusIsOn) {
    TreeStartOrder order;
    bool queued = false;
    std::vector<std::string> started;
    for (const std::string& event : GetParam().events) {
        if (event == "on" || event == "off") {
            queued = order.statusRead(event == "on") || queued;
        } else if (event.starts_with("bus:")) {
            queued = order.busReady(event.substr(4)) || queued;
        } else if (event == "run" && queued) {
            queued = false;
            if (const auto bus = order.due()) started.push_back(*bus);
        }
    }
    // Whatever is still queued runs in the end.
    if (queued) {
        if (const auto bus = order.due()) started.push_back(*bus);
    }
    EXPECT_EQ(started, GetParam().started);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TreeStart,
    ::testing::Values(OrderCase{"StatusThenBus", {"on", "bus:A", "run"}, {"A"}},
                      OrderCase{"StatusOffAndOnWhileTheStartIsQueued", {"on", "bus:A", "off", "run", "on", "run"}, {"A"}},
                      OrderCase{"StatusOffAndOnBeforeTheStartRuns", {"on", "bus:A", "off", "on", "run"}, {"A"}},
                      OrderCase{"StatusOff", {"on", "bus:A", "off", "run"}, {}},
                      OrderCase{"TwoBusesBeforeTheStartRuns", {"on", "bus:A", "bus:B", "run"}, {"B"}},
                      OrderCase{"ServicesRestarted", {"on", "bus:A", "run", "bus:B", "run"}, {"A", "B"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
