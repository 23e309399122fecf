#pragma once
// A bus that accepts every connection and never answers, as a daemon that has
// stopped, is wedged or is swapped out: a Unix socket that listens and is
// never read. Connecting succeeds (the kernel queues the connection); every
// byte sent waits for an answer that never comes.

#include <string>

namespace testsupport {

class MuteSocket {
public:
    MuteSocket();  // check ok() / failure()
    ~MuteSocket();
    MuteSocket(const MuteSocket&) = delete;
    MuteSocket& operator=(const MuteSocket&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& failure() const { return failure_; }
    // A D-Bus address naming it: "unix:path=...".
    std::string address() const { return "unix:path=" + dir_ + "/bus"; }

private:
    int fd_ = -1;
    std::string dir_;
    std::string failure_;
};

}  // namespace testsupport
