// The toolkit waits on our own single-threaded notifier: no helper thread, and
// timers and file events still arrive.
#include <dirent.h>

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

using GuiNotifier = GuiTest;

TEST_F(GuiNotifier, LoadedToolkitRunsOnOneThread) {
    // Tcl's own notifier would have started its helper thread by now.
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

}  // namespace
}  // namespace guitest
