/*
 * Runs a real window manager on the current X display for as long as a WindowManager object lives.
 * The constructor starts the process, then polls the root window until a manager has announced
 * itself, the process has ended or 20 s have passed. pid_ is set only on success, so the
 * destructor has a process to end only then. sharedWindowManager keeps a single instance for the
 * whole test process.
 */
#include "tests/support/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

// EWMH: a running manager points the root's _NET_SUPPORTING_WM_CHECK at a
// window of its own that points back at itself.
bool managerAnnounced(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    // Xlib also returns Success for a property that is not set, with type None, so the type and
    // count have to be checked too.
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    return found;
}

}  // namespace

WindowManager::WindowManager() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        failure_ = "cannot open the X display for the window manager";
        return;
    }
    const char* argv[] = {"openbox", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "openbox", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
    if (rc != 0) {
        XCloseDisplay(display);
        failure_ = std::string("cannot start openbox (install the package openbox): ") + std::strerror(rc);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ready = false;
    bool exited = false;
    while (!ready && !exited && std::chrono::steady_clock::now() < deadline) {
        ready = managerAnnounced(display);
        if (!ready) {
            int status = 0;
            // WNOHANG keeps the loop polling while the child runs; once it has ended, this call
            // also reaps it.
            exited = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    XCloseDisplay(display);
    if (!ready) {
        // A child that has exited was reaped in the loop, and its PID may belong to another
        // process by now, so only a running one is signalled.
        if (!exited) {
            kill(pid, SIGTERM);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        failure_ = exited ? "openbox ended at start-up" : "openbox did not announce itself within 20 s";
        return;
    }
    pid_ = pid;
}

WindowManager::~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Waiting after the signal reaps the child; a wait interrupted by a signal is started again.
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

WindowManager* sharedWindowManager(std::string& why) {
    // Constructed once, on the first call. A failed start is kept as well: later calls give the
    // same reason without another try.
    static std::unique_ptr<WindowManager> manager = std::make_unique<WindowManager>();
    if (!manager->started()) {
        why = manager->failure();
        return nullptr;
    }
    return manager.get();
}

}  // namespace testsupport
