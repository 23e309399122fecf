#include "gui/platform/x11/poll_notifier.h"

#include <tcl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace gui::platform {
namespace {

struct FileHandler {
    int fd;
    int mask;       // what the owner wants to hear about
    int readyMask;  // what poll reported and is not yet delivered
    Tcl_FileProc* proc;
    ClientData data;
};

// Carries the descriptor rather than the handler: the handler may be deleted
// before the event is serviced.
struct FileEvent {
    Tcl_Event header;
    int fd;
};

struct NotifierState {
    std::vector<FileHandler> handlers;
    std::vector<pollfd> polled;     // reused between waits
    unsigned long descriptorWakes = 0;
    int wakeRead = -1;              // lets another thread or a signal end a wait
    int wakeWrite = -1;
    FoldedSource* folded = nullptr;
    std::vector<pollfd> foldedFds;  // reused between waits
    int foldedFailures = 0;         // waits in a row ended only by its errors or hang-ups
};

// Beyond this many waits in a row that only a folded source's dead descriptors
// ended, it is dropped rather than spun on.
constexpr int kFoldedFailureLimit = 64;

NotifierState& state() {
    static NotifierState notifier;
    return notifier;
}

FileHandler* findHandler(int fd) {
    auto& handlers = state().handlers;
    auto found = std::find_if(handlers.begin(), handlers.end(), [fd](const FileHandler& h) { return h.fd == fd; });
    return found == handlers.end() ? nullptr : &*found;
}

int serviceFileEvent(Tcl_Event* event, int flags) {
    if ((flags & TCL_FILE_EVENTS) == 0) return 0;
    FileHandler* handler = findHandler(reinterpret_cast<FileEvent*>(event)->fd);
    if (handler == nullptr) return 1;
    const int mask = handler->readyMask & handler->mask;
    handler->readyMask = 0;
    if (mask != 0) handler->proc(handler->data, mask);
    return 1;
}

void createFileHandler(int fd, int mask, Tcl_FileProc* proc, ClientData data) {
    if (FileHandler* handler = findHandler(fd)) {
        handler->mask = mask;
        handler->proc = proc;
        handler->data = data;
        return;
    }
    state().handlers.push_back(FileHandler{fd, mask, 0, proc, data});
}

void deleteFileHandler(int fd) {
    std::erase_if(state().handlers, [fd](const FileHandler& h) { return h.fd == fd; });
}

int timeoutMs(const Tcl_Time* time) {
    if (time == nullptr) return -1;
    // Round up, so a timer is never woken for just before it is due.
    const long long ms = static_cast<long long>(time->sec) * 1000 + (time->usec + 999) / 1000;
    return static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
}

short pollEventsOf(int mask) {
    short events = 0;
    if ((mask & TCL_READABLE) != 0) events |= POLLIN;
    if ((mask & TCL_WRITABLE) != 0) events |= POLLOUT;
    if ((mask & TCL_EXCEPTION) != 0) events |= POLLPRI;
    return events;
}

// As select() reports them, which is what Tcl's channels expect: an error
// (a pipe whose reader has gone) is readable and writable, so the next read or
// write meets it; a hang-up is readable, so a reader meets the end of file.
int tclMaskOf(short revents) {
    int mask = 0;
    if ((revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) mask |= TCL_READABLE;
    if ((revents & (POLLOUT | POLLERR | POLLNVAL)) != 0) mask |= TCL_WRITABLE;
    if ((revents & POLLPRI) != 0) mask |= TCL_EXCEPTION;
    return mask;
}

// Hands the folded source what poll() reported for its descriptors, and drops
// it when nothing but its own dead descriptors keeps ending the waits.
void dispatchFolded(NotifierState& notifier, std::size_t foldedAt, int ready) {
    auto& polled = notifier.polled;
    std::span<pollfd> fds(polled.data() + foldedAt, polled.size() - foldedAt);
    bool onlyFailures = ready > 0;
    for (std::size_t i = 0; i < foldedAt && onlyFailures; ++i)
        if (polled[i].revents != 0) onlyFailures = false;
    for (const pollfd& fd : fds)
        if ((fd.revents & ~(POLLHUP | POLLERR | POLLNVAL)) != 0) onlyFailures = false;
    notifier.foldedFailures = onlyFailures ? notifier.foldedFailures + 1 : 0;
    FoldedSource* folded = notifier.folded;
    folded->dispatch(fds);
    if (notifier.foldedFailures > kFoldedFailureLimit && notifier.folded == folded) {
        notifier.folded = nullptr;
        notifier.foldedFailures = 0;
        folded->abandoned();
    }
}

int waitForEvent(const Tcl_Time* time) {
    NotifierState& notifier = state();
    // Nothing to wait for and no time limit: waiting would never end.
    if (time == nullptr && notifier.handlers.empty() && notifier.folded == nullptr) return -1;

    auto& polled = notifier.polled;
    polled.clear();
    polled.push_back(pollfd{notifier.wakeRead, POLLIN, 0});
    for (const FileHandler& handler : notifier.handlers)
        polled.push_back(pollfd{handler.fd, pollEventsOf(handler.mask), 0});
    int timeout = timeoutMs(time);
    const std::size_t foldedAt = polled.size();
    if (FoldedSource* folded = notifier.folded) {
        notifier.foldedFds.clear();
        const int foldedTimeout = folded->prepare(notifier.foldedFds);
        if (foldedTimeout >= 0 && (timeout < 0 || foldedTimeout < timeout)) timeout = foldedTimeout;
        polled.insert(polled.end(), notifier.foldedFds.begin(), notifier.foldedFds.end());
    }

    const int ready = poll(polled.data(), polled.size(), timeout);
    if (notifier.folded != nullptr) dispatchFolded(notifier, foldedAt, ready);
    if (ready <= 0) return 0;  // time-out or EINTR
    ++notifier.descriptorWakes;

    if ((polled[0].revents & POLLIN) != 0) {
        char drain[64];
        while (read(notifier.wakeRead, drain, sizeof drain) > 0) {
        }
    }
    // The handler list is unchanged since `polled` was built from it.
    for (std::size_t i = 1; i < foldedAt; ++i) {
        FileHandler& handler = notifier.handlers[i - 1];
        // Only what the owner asked for: an event nobody handles is work for nothing.
        const int mask = tclMaskOf(polled[i].revents) & handler.mask;
        if (mask == 0) continue;
        if (handler.readyMask == 0) {
            auto* event = reinterpret_cast<FileEvent*>(ckalloc(sizeof(FileEvent)));
            event->header.proc = serviceFileEvent;
            event->fd = handler.fd;
            Tcl_QueueEvent(&event->header, TCL_QUEUE_TAIL);
        }
        handler.readyMask = mask;
    }
    return 0;
}

ClientData initNotifier() {
    NotifierState& notifier = state();
    if (notifier.wakeRead < 0) {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            notifier.wakeRead = fds[0];
            notifier.wakeWrite = fds[1];
        }
    }
    return &notifier;
}

void alertNotifier(ClientData) {
    // Async-signal-safe: a full pipe already means a wake-up is pending.
    const char byte = 0;
    if (state().wakeWrite >= 0) (void)!write(state().wakeWrite, &byte, 1);
}

void setTimer(const Tcl_Time*) {}  // waits come only from Tcl_DoOneEvent, which passes the time
void finalizeNotifier(ClientData) {}
void serviceModeHook(int) {}

}  // namespace

unsigned long descriptorWakeCount() { return state().descriptorWakes; }

void foldIntoNotifier(FoldedSource* source) {
    state().folded = source;
    state().foldedFailures = 0;
}

void installPollNotifier() {
    static const bool installed = [] {
        Tcl_NotifierProcs procs{setTimer,         waitForEvent,     createFileHandler, deleteFileHandler,
                                initNotifier,     finalizeNotifier, alertNotifier,     serviceModeHook};
        Tcl_SetNotifier(&procs);
        return true;
    }();
    (void)installed;
}

}  // namespace gui::platform
