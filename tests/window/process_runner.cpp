/*
 * Starts child processes for the tests and collects how they end. Both ways in share one spawn
 * helper and one decoding of the wait status. The blocking call reads the child's output through
 * two pipes until both close, then reaps the child, all against a single deadline. The
 * long-running form takes no output, puts the child at the head of its own process group and
 * remembers its status once reaped, so a child is reaped once.
 */
#include "tests/window/process_runner.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace windowtest {
namespace {

using Clock = std::chrono::steady_clock;

// Folds a wait status into one number: exit code 3 stays 3, death by SIGKILL (9) becomes 137.
// Anything else gives -1.
int decode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
            posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes = nullptr) {
    // These copies must outlive the spawn, since argp and envp hold bare pointers.
    std::vector<std::string> args = argv;
    std::vector<std::string> envWords = testsupport::environmentWith(env);
    std::vector<char*> argp = testsupport::wordPointers(args);
    std::vector<char*> envp = testsupport::wordPointers(envWords);
    // PATH of the child's environment decides which program runs.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const EnvChange& change : env) {
        // posix_spawnp searches the caller's PATH, not the one in envp, so a PATH given in env is
        // set here for the length of the call. A change without a value leaves the search as it
        // is.
        if (change.name == "PATH" && change.value) setenv("PATH", change.value->c_str(), 1);
    }
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argp[0], actions, attributes, argp.data(), envp.data());
    setenv("PATH", savedPath.c_str(), 1);
    // posix_spawnp returns its error number instead of setting errno; callers see any failure as
    // -1.
    return rc == 0 ? pid : -1;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
                         std::chrono::milliseconds deadline) {
    ProcessResult result;
    int outPipe[2];
    int errPipe[2];
    // The pipe ends close themselves at exec. The copies dup2 makes on 1 and 2 lack that flag, so
    // they are all the child keeps.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = spawn(argv, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends must go before reading starts: while one is open, the pipe never
    // reports end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid <= 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = "cannot start " + argv.front();
        return result;
    }

    const auto end = Clock::now() + deadline;
    std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
    // Same order as fds, so one index finds both the pipe and its string. Polling the two together
    // keeps a child from blocking on a full pipe while the other is being read.
    std::array<std::string*, 2> sinks{&result.out, &result.err};
    int open = 2;
    while (open > 0 && Clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        // The count is cut to whole milliseconds; adding 1 keeps a remainder of 0.4 ms from
        // becoming a poll of 0 that spins.
        int r = poll(fds.data(), fds.size(), static_cast<int>(left.count()) + 1);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            // One read for each wake-up, as poll reports leftover data again. A hang-up also lands
            // here and reads as 0.
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other pipe can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds) {
        if (p.fd >= 0) close(p.fd);
    }
    int status = 0;
    // Closed pipes don't prove the child has ended, so its exit is awaited separately, within what
    // is left of the same deadline.
    while (Clock::now() < end) {
        pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            result.finished = true;
            result.exitStatus = decode(status);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Past the deadline, finished stays false and exitStatus -1, but output read so far is
    // returned. The blocking wait leaves no zombie.
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

// A process group of its own, so that ending it ends whatever it started
// too: a program run under strace is strace's child, and killing strace
// alone would leave the program running with its window up.
RunningProcess::RunningProcess(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
                               const std::string& errorFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child's pid, which lets the destructor signal it
    // as -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_ = spawn(argv, env, &actions, &attributes);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

RunningProcess::~RunningProcess() {
    if (pid_ <= 0) return;
    // The whole group, also when its first process has ended on its own.
    kill(-pid_, SIGKILL);
    // Already reaped by waitFor, so there is nothing left to wait for.
    if (status_) return;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

// Polls every 10 ms and keeps the status, so later calls return it at once. A process that never
// started gives empty.
std::optional<int> RunningProcess::waitFor(std::chrono::milliseconds deadline) {
    if (status_ || pid_ <= 0) return status_;
    const auto end = Clock::now() + deadline;
    // The check comes before the clock, so a deadline of 0 ms still looks once.
    do {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = decode(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < end);
    return status_;
}

}  // namespace windowtest
