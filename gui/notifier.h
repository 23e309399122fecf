#pragma once
// Tcl's own notifier on this platform hands every wait to a helper thread, so
// each wake-up of a 10 Hz loop costs two threads, a pipe and a condition
// variable. The program is single-threaded: a notifier that waits in one
// poll() on the caller's thread does the same job for one system call.

namespace gui {

// Must run before Tcl is first initialised in the process; later calls do nothing.
void installPollNotifier();

// How many waits so far ended because a descriptor (the X connection, a pipe)
// was ready, rather than by a time-out.
unsigned long descriptorWakeCount();

}  // namespace gui
