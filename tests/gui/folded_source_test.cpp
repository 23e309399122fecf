// Another library's event loop folded into the layer's notifier: its
// descriptors wake the same poll(), its time-out shortens the wait, and a
// descriptor that only ever reports a hang-up is dropped instead of spun on.
// Tcl alone, no display.
#include <gtest/gtest.h>
#include <tcl.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "gui/platform/x11/poll_notifier.h"

namespace {

using Clock = std::chrono::steady_clock;

class RecordingSource final : public gui::platform::FoldedSource {
public:
    int fd = -1;
    int timeout = -1;
    int dispatches = 0;
    short lastRevents = 0;
    bool wasAbandoned = false;
    bool queueOnDispatch = false;

    int prepare(std::vector<pollfd>& fds) override {
        if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
        return timeout;
    }
    void dispatch(std::span<pollfd> fds) override {
        ++dispatches;
        lastRevents = fds.empty() ? 0 : fds.front().revents;
        // As a dispatched callback that needs the loop would: queue work for Tcl.
        if (queueOnDispatch) {
            auto* event = reinterpret_cast<Tcl_Event*>(ckalloc(sizeof(Tcl_Event)));
            event->proc = [](Tcl_Event*, int) -> int { return 1; };
            Tcl_QueueEvent(event, TCL_QUEUE_TAIL);
        }
    }
    void abandoned() override { wasAbandoned = true; }
};

class FoldedSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gui::platform::installPollNotifier();
        Tcl_FindExecutable(nullptr);
    }
    void SetUp() override { ASSERT_EQ(pipe(ends_), 0); }
    void TearDown() override {
        gui::platform::foldIntoNotifier(nullptr);
        if (ends_[0] >= 0) close(ends_[0]);
        if (ends_[1] >= 0) close(ends_[1]);
    }
    int ends_[2] = {-1, -1};
};

TEST_F(FoldedSourceTest, ReadableDescriptorReachesItsDispatchInTheSameWait) {
    RecordingSource source;
    source.fd = ends_[0];
    gui::platform::foldIntoNotifier(&source);
    Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT);
    EXPECT_EQ(source.dispatches, 1);
    EXPECT_EQ(source.lastRevents & POLLIN, 0);

    ASSERT_EQ(write(ends_[1], "x", 1), 1);
    Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT);
    EXPECT_EQ(source.dispatches, 2);
    EXPECT_NE(source.lastRevents & POLLIN, 0);
}

TEST_F(FoldedSourceTest, ItsTimeOutEndsAWaitThatTclAloneWouldMakeLonger) {
    RecordingSource source;
    source.timeout = 30;
    source.queueOnDispatch = true;
    gui::platform::foldIntoNotifier(&source);
    Tcl_TimerToken far = Tcl_CreateTimerHandler(5000, [](ClientData) {}, nullptr);
    const auto start = Clock::now();
    Tcl_DoOneEvent(TCL_ALL_EVENTS);
    const auto waited = Clock::now() - start;
    Tcl_DeleteTimerHandler(far);
    EXPECT_GE(source.dispatches, 1);
    EXPECT_GE(waited, std::chrono::milliseconds(25));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
}

TEST_F(FoldedSourceTest, WithoutTimeOutOrInputItAddsNoWakeUp) {
    RecordingSource source;
    source.fd = ends_[0];
    gui::platform::foldIntoNotifier(&source);
    // Only Tcl's own timer may end this wait.
    bool fired = false;
    Tcl_CreateTimerHandler(100, [](ClientData data) { *static_cast<bool*>(data) = true; }, &fired);
    const auto start = Clock::now();
    while (!fired) Tcl_DoOneEvent(TCL_ALL_EVENTS);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(95));
    EXPECT_EQ(source.dispatches, 1);
}

TEST_F(FoldedSourceTest, DescriptorThatOnlyHangsUpIsDroppedNotSpunOn) {
    RecordingSource source;
    source.fd = ends_[0];
    close(ends_[1]);  // the reading end now reports POLLHUP at every wait
    ends_[1] = -1;
    gui::platform::foldIntoNotifier(&source);
    for (int i = 0; i < 1000; ++i) Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT);
    EXPECT_TRUE(source.wasAbandoned);
    EXPECT_LT(source.dispatches, 100);
    EXPECT_NE(source.lastRevents & POLLHUP, 0);
}

}  // namespace
