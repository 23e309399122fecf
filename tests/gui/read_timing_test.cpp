// A read returns the next event at once or its time-out on time, whatever the
// timers around it do: a Tk timer due together with the time-out, work that
// re-arms itself without end, and a wall clock that steps.

#include <tcl.h>

#include <string>

#include "tests/gui/gui_test_support.h"

namespace guitest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Outcome = gui::ReadResult::Outcome;

// Tcl 9.1 lets no program replace its clock: Tcl_SetTimeProc and
// Tcl_QueryTimeProc end the process there ("not supported"), so the cases
// that step Tcl's clock run with Tcl 8.6 and 9.0 only.
#if TCL_MAJOR_VERSION < 9 || (TCL_MAJOR_VERSION == 9 && TCL_MINOR_VERSION == 0)
#define REQUIRE_REPLACEABLE_TCL_CLOCK()

// Tcl's clock, which its timers follow, stepped by `step` once `after` has
// passed on the steady clock. The real clock is left alone.
class SteppedTclClock {
public:
    SteppedTclClock(std::chrono::milliseconds after, std::chrono::milliseconds step)
        : stepAt_(Clock::now() + after), stepMicros_(std::chrono::microseconds(step).count()) {
        Tcl_QueryTimeProc(&realGet_, &realScale_, &realData_);
        Tcl_SetTimeProc(&now, realScale_, this);
    }
    ~SteppedTclClock() { Tcl_SetTimeProc(realGet_, realScale_, realData_); }
    SteppedTclClock(const SteppedTclClock&) = delete;
    SteppedTclClock& operator=(const SteppedTclClock&) = delete;

private:
    static void now(Tcl_Time* time, ClientData data) {
        const auto& self = *static_cast<const SteppedTclClock*>(data);
        self.realGet_(time, self.realData_);
        if (Clock::now() < self.stepAt_) return;
        const long long micros = static_cast<long long>(time->sec) * 1'000'000 + time->usec + self.stepMicros_;
        time->sec = static_cast<long>(micros / 1'000'000);
        time->usec = static_cast<long>(micros % 1'000'000);
    }

    Clock::time_point stepAt_;
    long long stepMicros_;
    Tcl_GetTimeProc* realGet_ = nullptr;
    Tcl_ScaleTimeProc* realScale_ = nullptr;
    ClientData realData_ = nullptr;
};
#else
#define REQUIRE_REPLACEABLE_TCL_CLOCK() GTEST_SKIP() << "Tcl " TCL_VERSION " lets no program step its clock"

struct SteppedTclClock {
    SteppedTclClock(std::chrono::milliseconds, std::chrono::milliseconds) {}
};
#endif

std::chrono::milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// --- The deadline follows the steady clock -----------------------------------

struct ClockStep {
    const char* name;
    std::chrono::milliseconds step;
};

void PrintTo(const ClockStep& c, std::ostream* out) { *out << c.name; }

class GuiReadClockStep : public GuiTest, public ::testing::WithParamInterface<ClockStep> {};

TEST_P(GuiReadClockStep, TimeOutKeepsToTheSteadyClock) {
    REQUIRE_REPLACEABLE_TCL_CLOCK();
    gui::Window& w = open(sampleLayout());
    // A timer of Tk's own wakes the read once after the step.
    call({"after", "100", "set", "::woke", "1"});
    w.read(0ms);
    Watchdog watchdog(20s);
    // The step comes while the read already waits.
    SteppedTclClock clock(50ms, GetParam().step);
    const auto start = Clock::now();
    const gui::ReadResult r = w.read(200ms);
    const auto took = since(start);
    EXPECT_EQ(r.outcome, Outcome::Timeout);
    EXPECT_GE(took, 200ms) << "the time-out came early";
    EXPECT_LT(took, 1000ms) << "the time-out came late";
}

INSTANTIATE_TEST_SUITE_P(Steps, GuiReadClockStep,
                         ::testing::Values(ClockStep{"Back5s", -5000ms}, ClockStep{"Forward5s", 5000ms}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- An event queued by a Tk timer -------------------------------------------

// Every call through the toolkit makes the next read settle, which would hide
// a stranded event: between the reads of these tests the toolkit is left alone.
class GuiReadTimerEvent : public GuiTest {
protected:
    // A Tk timer that queues a selector choice behind whatever is waiting,
    // as bindings and focus changes do.
    void SetUp() override {
        GuiTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        combo_ = open(sampleLayout()).pathOf("-S1-");
        call({"proc", "queueChoice", "combo", "event generate $combo <<ComboboxSelected>> -when tail"});
    }
    void queueChoiceAfter(std::chrono::milliseconds delay) {
        call({"after", std::to_string(delay.count()), call({"list", "queueChoice", combo_})});
    }
    // Reads of 100 ms until the choice arrives; how many it took, or 0.
    int readsUntilChoice(int most) {
        for (int reads = 1; reads <= most; ++reads) {
            const gui::ReadResult r = window().read(100ms);
            if (r.outcome == Outcome::Event) return r.event == "-S1-" ? reads : 0;
        }
        return 0;
    }

    std::string combo_;
};

TEST_F(GuiReadTimerEvent, TimerDueTogetherWithTheTimeOutIsNotStranded) {
    REQUIRE_REPLACEABLE_TCL_CLOCK();
    window().read(0ms);
    Watchdog watchdog(20s);
    queueChoiceAfter(300ms);
    // Tcl's clock jumps ahead while the first read waits, so the timer and
    // that read's time-out are both due when it wakes: the choice is queued
    // by the end of the first read and must come with the second at the latest.
    SteppedTclClock clock(50ms, 1000ms);
    const int reads = readsUntilChoice(5);
    EXPECT_GE(reads, 1) << "the queued choice was left in Tcl's queue";
    EXPECT_LE(reads, 2);
}

TEST_F(GuiReadTimerEvent, RefreshLoopWithATimerOfEqualPeriodLosesNoEvent) {
    Watchdog watchdog(60s);
    // A 10 Hz loop whose timer is set just before a read: the two are due at
    // nearly the same moment. The choice comes with the first read or, when
    // the time-out was noticed first, the second; a third allows for a busy
    // machine that wakes the loop late.
    int late = 0;
    for (int round = 0; round < 20; ++round) {
        window().read(0ms);
        queueChoiceAfter(100ms);
        const int reads = readsUntilChoice(5);
        if (reads >= 1 && reads <= 3) continue;
        ++late;
        ADD_FAILURE() << "round " << round << ": " << (reads == 0 ? "no choice in 5 reads" : "choice in read ")
                      << (reads == 0 ? "" : std::to_string(reads));
        call({"update"});  // move a stranded choice on, so the next round starts clean
        while (window().read(0ms).outcome == Outcome::Event) {
        }
    }
    EXPECT_EQ(late, 0);
}

// --- Work that never ends ----------------------------------------------------

// A handler that schedules itself again at once, counting its turns in
// ::spins. It stops at ::spinUntil, so a wait for it to end fails rather
// than hangs.
class EndlessWorkTest : public GuiTest {
protected:
    void startSpinning(std::string_view rearm, std::chrono::milliseconds length) {
        call({"set", "::spins", "0"});
        call({"proc", "spin", "",
              "incr ::spins; if {[clock milliseconds] < $::spinUntil} {after " + std::string(rearm) + " spin}"});
        const long long now = std::stoll(call({"clock", "milliseconds"}));
        call({"set", "::spinUntil", std::to_string(now + length.count())});
        call({"spin"});
    }
    long spins() { return std::stol(call({"set", "::spins"})); }
    void TearDown() override {
        if (toolkit_ != nullptr && !IsSkipped()) {
            call({"set", "::spinUntil", "0"});
            call({"update"});
        }
        GuiTest::TearDown();
    }
};

struct EndlessWork {
    const char* name;
    const char* rearm;  // how the handler schedules itself again
};

void PrintTo(const EndlessWork& c, std::ostream* out) { *out << c.name; }

class GuiReadEndlessWork : public EndlessWorkTest, public ::testing::WithParamInterface<EndlessWork> {};

TEST_P(GuiReadEndlessWork, ReadTimesOutOnTimeAndKeepsTheWorkGoing) {
    gui::Window& w = open(sampleLayout());
    Watchdog watchdog(20s);
    startSpinning(GetParam().rearm, 4000ms);
    const long before = spins();
    const auto start = Clock::now();
    const gui::ReadResult r = w.read(100ms);
    const auto took = since(start);
    EXPECT_EQ(r.outcome, Outcome::Timeout);
    EXPECT_GE(took, 100ms);
    EXPECT_LT(took, 1000ms) << "the read waited for the work to end";
    EXPECT_GT(spins(), before) << "the work stopped while the read waited";
}

INSTANTIATE_TEST_SUITE_P(Kinds, GuiReadEndlessWork,
                         ::testing::Values(EndlessWork{"TimerRearmedAtOnce", "0"},
                                           EndlessWork{"IdleHandlerRearmed", "idle"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only with a timer: Tk itself maps a new toplevel once no idle handler is
// left, which an idle handler that re-arms itself never allows.
using GuiWindowEndlessWork = EndlessWorkTest;

TEST_F(GuiWindowEndlessWork, WindowIsReadyWhileATimerRearmsItself) {
    Watchdog watchdog(20s);
    startSpinning("0", 8000ms);
    const auto start = Clock::now();
    gui::Window& w = open(sampleLayout());
    EXPECT_LT(since(start), 4000ms) << "making the window waited for the work to end";
    EXPECT_EQ(call({"winfo", "ismapped", call({"winfo", "toplevel", w.pathOf("-L1-")})}), "1");
}

}  // namespace
}  // namespace guitest
