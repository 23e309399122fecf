#include "gui/tcl/loop_deadline.h"

namespace gui {
namespace {

struct DeadlineEvent {
    Tcl_Event header;
    LoopDeadline* deadline;
};

}  // namespace

LoopDeadline::LoopDeadline(Clock::time_point at) : at_(at) {
    Tcl_CreateEventSource(setUp, check, this);
}

LoopDeadline::~LoopDeadline() {
    // An event queued but not serviced would point at this object later.
    Tcl_DeleteEvents(isOurs, this);
    Tcl_DeleteEventSource(setUp, check, this);
}

void LoopDeadline::setUp(ClientData data, int /*flags*/) noexcept {
    const auto& self = *static_cast<const LoopDeadline*>(data);
    const auto left = std::chrono::ceil<std::chrono::microseconds>(self.at_ - Clock::now());
    Tcl_Time block{0, 0};
    if (left.count() > 0) {
        block.sec = static_cast<long>(left.count() / 1'000'000);
        block.usec = static_cast<long>(left.count() % 1'000'000);
    }
    Tcl_SetMaxBlockTime(&block);
}

void LoopDeadline::check(ClientData data, int /*flags*/) noexcept {
    auto& self = *static_cast<LoopDeadline*>(data);
    if (self.queued_ || !self.passed()) return;
    auto* event = reinterpret_cast<DeadlineEvent*>(ckalloc(sizeof(DeadlineEvent)));
    event->header.proc = service;
    event->deadline = &self;
    Tcl_QueueEvent(&event->header, TCL_QUEUE_TAIL);
    self.queued_ = true;
}

// Serviced whatever kinds of event the loop turns for: a wait for files and
// timers only must end at the deadline too.
int LoopDeadline::service(Tcl_Event* event, int /*flags*/) noexcept {
    reinterpret_cast<DeadlineEvent*>(event)->deadline->reached_ = true;
    return 1;
}

int LoopDeadline::isOurs(Tcl_Event* event, ClientData data) noexcept {
    return event->proc == service && reinterpret_cast<DeadlineEvent*>(event)->deadline == data ? 1 : 0;
}

}  // namespace gui
