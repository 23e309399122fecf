#pragma once
// Tcl's own notifier on this platform hands every wait to a helper thread, so
// each wake-up of a 10 Hz loop costs two threads, a pipe and a condition
// variable. The program is single-threaded: a notifier that waits in one
// poll() on the caller's thread does the same job for one system call.

#include <poll.h>

#include <span>
#include <vector>

namespace gui::platform {

// Must run before Tcl is first initialised in the process; later calls do nothing.
void installPollNotifier();

// How many waits so far ended because a descriptor (the X connection, a pipe)
// was ready, rather than by a time-out.
unsigned long descriptorWakeCount();

// Another library's event loop, waited on in the same poll() as Tcl's
// handlers, so it adds no thread and no wake-up of its own.
class FoldedSource {
public:
    virtual ~FoldedSource() = default;
    // Before each wait: appends the descriptors to watch and returns the
    // longest wait in milliseconds it allows (-1: no limit).
    virtual int prepare(std::vector<pollfd>& fds) = 0;
    // After each wait, with what poll() reported for those descriptors.
    virtual void dispatch(std::span<pollfd> fds) = 0;
    // Its descriptors kept reporting only errors or hang-ups without its
    // dispatch clearing them: it is no longer waited on.
    virtual void abandoned() {}
};

// At most one; nullptr takes it out again.
void foldIntoNotifier(FoldedSource* source);

}  // namespace gui::platform
