// The toolkit waits on our own single-threaded notifier: no helper thread, and
// timers and file events, errors included, still arrive.
#include <dirent.h>

#include <string>

#include "tests/gui/gui_test_support.h"

namespace guitest {
namespace {

int threadCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++count;
        closedir(tasks);
    }
    return count;
}

using namespace std::chrono_literals;
using GuiNotifier = GuiTest;

TEST_F(GuiNotifier, WaitingRunsOnOneThread) {
    gui::Window& w = open(sampleLayout());
    // Tcl's own notifier starts its helper thread at the first wait that
    // blocks: make sure one has happened.
    call({"after", "20", "set ::tick 1"});
    EXPECT_EQ(w.read(50ms).outcome, gui::ReadResult::Outcome::Timeout);
    EXPECT_EQ(threadCount(), 1);
}

TEST_F(GuiNotifier, TimersAndFileEventsArriveWhileWaiting) {
    call({"set", "::tick", "0"});
    call({"after", "20", "set ::tick 1"});
    EXPECT_TRUE(waitUntil(toolkit(), [&] { return call({"set", "::tick"}) == "1"; }));

    // A pipe to a child process: its output must wake the wait as a readable event.
    const std::string channel = call({"open", "|echo ready", "r"});
    call({"set", "::readable", "0"});
    call({"fileevent", channel, "readable", "set ::readable 1"});
    EXPECT_TRUE(waitUntil(toolkit(), [&] { return call({"set", "::readable"}) == "1"; }));
    call({"fileevent", channel, "readable", ""});
    EXPECT_EQ(call({"gets", channel}), "ready");
    call({"close", channel});
}

// A pipe whose reader has gone reports an error on the writing end. It must
// reach both Tcl's own background flush of the buffered output and a
// writable handler, as select() reports it, and the wait must not spin.
TEST_F(GuiNotifier, BrokenPipeReachesFlushAndWritableHandler) {
    gui::Window& w = open(sampleLayout());
    Watchdog watchdog(20s);
    const std::string ends = call({"chan", "pipe"});
    const std::string reader = call({"lindex", ends, "0"});
    const std::string writer = call({"lindex", ends, "1"});
    call({"chan", "configure", writer, "-blocking", "0"});
    // More than the pipe holds: the rest waits in Tcl's buffer for a
    // background flush.
    call({"puts", "-nonewline", writer, std::string(200'000, 'x')});
    ASSERT_NE(call({"chan", "pending", "output", writer}), "0");
    call({"close", reader});

    EXPECT_EQ(w.read(200ms).outcome, gui::ReadResult::Outcome::Timeout);
    EXPECT_EQ(call({"chan", "pending", "output", writer}), "0") << "the background flush never ran";

    call({"set", "::writable", "0"});
    call({"proc", "onWritable", "chan", "incr ::writable; chan event $chan writable {}"});
    call({"chan", "event", writer, "writable", call({"list", "onWritable", writer})});
    EXPECT_EQ(w.read(200ms).outcome, gui::ReadResult::Outcome::Timeout);
    EXPECT_EQ(call({"set", "::writable"}), "1") << "the writable handler was never called";
    call({"catch", call({"list", "close", writer})});
}

}  // namespace
}  // namespace guitest
