#pragma once
// A bus that accepts every connection and never answers, as a daemon that has
// stopped, is wedged or is swapped out: a Unix socket that listens and is
// never read. Connecting succeeds (the kernel queues the connection); every
// byte sent waits for an answer that never comes.
//
// It can also let some connections through to a real bus first, or drop
// them, and stop answering only after: a bus that answers a client's check
// and then hangs when the next client connects, or one that turns a client
// away once and lets it in when it tries again.

#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// What becomes of a connection to the socket.
enum class Connection {
    Mute,     // accepted and never read
    Relayed,  // passed on, both ways, to the real bus
    Dropped,  // accepted and closed at once
};

class MuteSocket {
public:
    MuteSocket();  // every connection mute; check ok() / failure()
    // The first connections as `plan` says, in the order they come, and every
    // later one as `rest`; relayed ones go to the bus at `relayTo`, a D-Bus
    // address of a Unix socket (path or abstract).
    MuteSocket(std::string relayTo, std::vector<Connection> plan, Connection rest);
    ~MuteSocket();
    MuteSocket(const MuteSocket&) = delete;
    MuteSocket& operator=(const MuteSocket&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& failure() const { return failure_; }
    // A D-Bus address naming it: "unix:path=...".
    std::string address() const { return "unix:path=" + dir_ + "/bus"; }

private:
    bool listenOn();
    void serve();

    int fd_ = -1;
    int stop_[2] = {-1, -1};
    std::string dir_;
    std::string failure_;
    std::string relayTo_;
    std::vector<Connection> plan_;
    Connection rest_ = Connection::Mute;
    std::thread server_;
};

}  // namespace testsupport
