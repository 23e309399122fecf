/*
 * Listens on a Unix socket in a temporary directory and decides, connection by connection, whether
 * a client is ignored, dropped or passed on to a real bus. Without a plan no thread runs and
 * nothing is accepted, so clients just stay queued in the kernel. With a plan, one thread in
 * serve() accepts clients, connects the relayed ones to the bus through connectTo and copies bytes
 * with writeAll. The destructor wakes that thread through the stop_ pipe and joins it before it
 * closes the descriptors they share.
 */
#include "tests/support/mute_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

namespace testsupport {
namespace {

// The socket a D-Bus address names: unix:path=... or unix:abstract=...,
// with %xx escapes; nullopt for any other transport.
std::optional<sockaddr_un> socketOf(const std::string& address, socklen_t& length) {
    if (!address.starts_with("unix:")) return std::nullopt;
    // A D-Bus address may list alternatives separated by ";" and only the first is used:
    // "unix:path=/tmp/a,guid=12;unix:path=/tmp/b" leaves "path=/tmp/a,guid=12".
    const std::string keys = address.substr(5, address.find(';') == std::string::npos ? std::string::npos
                                                                                       : address.find(';') - 5);
    for (std::size_t at = 0; at < keys.size();) {
        const std::size_t end = std::min(keys.find(',', at), keys.size());
        const std::string entry = keys.substr(at, end - at);
        at = end + 1;
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = entry.substr(0, equals);
        if (key != "path" && key != "abstract") continue;
        std::string value;
        for (std::size_t i = equals + 1; i < entry.size(); ++i) {
            if (entry[i] == '%' && i + 2 < entry.size()) {
                // Two hex digits become one byte, so "%2d" gives "-"; the extra step of 2 skips
                // the digits.
                value += static_cast<char>(std::strtol(entry.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                value += entry[i];
            }
        }
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        const std::size_t offset = key == "abstract" ? 1 : 0;  // abstract names start with a NUL
        // Refuses a name that would not fit together with its leading or ending NUL, before the
        // copy below.
        if (value.size() + offset >= sizeof where.sun_path) return std::nullopt;
        std::memcpy(where.sun_path + offset, value.data(), value.size());
        // The length tells the kernel where an abstract name ends, so no byte after it may be
        // counted, while a path includes its ending NUL. With sun_path at offset 2, abstract "ab"
        // gives 2+1+2 = 5 and path "/a" gives 2+0+2+1 = 5.
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + value.size() + (offset == 0 ? 1 : 0));
        return where;
    }
    return std::nullopt;
}

// Returns a connected descriptor that the caller must close, or -1 when the address is not usable
// or nobody listens there.
int connectTo(const std::string& address) {
    socklen_t length = 0;
    const auto where = socketOf(address, length);
    if (!where) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&*where), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Loops because send may take only part of the data; false means the peer can no longer be written
// to.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // Never SIGPIPE: a peer that went away ends the relay, not the test.
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

MuteSocket::MuteSocket() { listenOn(); }

MuteSocket::MuteSocket(std::string relayTo, std::vector<Connection> plan, Connection rest)
    : relayTo_(std::move(relayTo)), plan_(std::move(plan)), rest_(rest) {
    if (!listenOn()) return;
    // The pipe has to exist before the thread starts, since serve() polls its read end. On failure
    // fd_ goes back to -1, which makes ok() false.
    if (pipe2(stop_, O_CLOEXEC) != 0) {
        failure_ = std::string("pipe: ") + std::strerror(errno);
        close(fd_);
        fd_ = -1;
        return;
    }
    server_ = std::thread([this] { serve(); });
}

bool MuteSocket::listenOn() {
    char tmpl[] = "/tmp/direnc-mute-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        failure_ = std::string("mkdtemp: ") + std::strerror(errno);
        return false;
    }
    // Set before the socket is made, so the destructor removes the directory even if bind or
    // listen fails.
    dir_ = tmpl;
    const std::string path = dir_ + "/bus";
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, path.c_str(), sizeof where.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A backlog room for every client a test makes: a mute one is never accepted.
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 || listen(fd, 64) != 0) {
        // The message is built before close, which could change errno.
        failure_ = "cannot listen on " + path + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

// One thread for everything: taking connections as the plan says, and
// passing bytes both ways between each relayed one and its bus.
void MuteSocket::serve() {
    std::vector<std::pair<int, int>> relays;  // client, bus
    std::vector<int> held;                    // mute ones, open until the end
    std::size_t taken = 0;
    bool accepting = true;
    for (;;) {
        // The order is fixed: the stop pipe, the listener while accepting, then two entries per
        // relay. The index `next` walks the results in this same order.
        std::vector<pollfd> fds{{stop_[0], POLLIN, 0}};
        if (accepting) fds.push_back({fd_, POLLIN, 0});
        for (const auto& [client, bus] : relays) {
            fds.push_back({client, POLLIN, 0});
            fds.push_back({bus, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) break;
        // Relays taken in this round were not polled: they wait for the next.
        const std::size_t polled = relays.size();
        std::size_t next = 1;
        if (accepting) {
            if (fds[next].revents & POLLIN) {
                const Connection what = taken < plan_.size() ? plan_[taken] : rest_;
                ++taken;
                // Once only mute ones are left they wait in the backlog, as at a stopped daemon.
                if (taken >= plan_.size() && rest_ == Connection::Mute) accepting = false;
                // For a plan of one Relayed and a rest of Mute, the first client makes `taken` 1
                // and ends accepting, but is itself still taken and relayed here.
                const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    if (what == Connection::Mute) {
                        held.push_back(client);
                    } else if (what == Connection::Dropped) {
                        close(client);
                    } else if (const int bus = connectTo(relayTo_); bus >= 0) {
                        relays.emplace_back(client, bus);
                    } else {
                        close(client);
                    }
                }
            }
            // Steps over the listener's entry whether or not it was ready, so `next` points at the
            // first relay.
            ++next;
        }
        // Starts the new list with the relays added in this round; the loop below adds the polled
        // ones that are still alive.
        std::vector<std::pair<int, int>> open(relays.begin() + static_cast<std::ptrdiff_t>(polled), relays.end());
        for (std::size_t r = 0; r < polled; ++r) {
            const auto [client, bus] = relays[r];
            bool alive = true;
            for (const auto& [from, to] : {std::pair{client, bus}, std::pair{bus, client}}) {
                // `next` advances before the skip below, otherwise a relay that died in its first
                // direction would shift the results of all later ones.
                const short events = fds[next++].revents;
                if (!alive || events == 0) continue;
                std::array<char, 65536> buffer{};
                const ssize_t n = read(from, buffer.data(), buffer.size());
                // End of file or an error in one direction ends the whole relay, so both peers see
                // the connection close.
                alive = n > 0 && writeAll(to, buffer.data(), static_cast<std::size_t>(n));
            }
            if (alive) {
                open.emplace_back(client, bus);
            } else {
                close(client);
                close(bus);
            }
        }
        relays = std::move(open);
    }
    for (const auto& [client, bus] : relays) {
        close(client);
        close(bus);
    }
    for (const int fd : held) close(fd);
}

MuteSocket::~MuteSocket() {
    if (server_.joinable()) {
        // One byte makes the stop pipe readable, which ends a poll that has no timeout of its own.
        const char stop = 0;
        (void)!write(stop_[1], &stop, 1);
        server_.join();
    }
    for (const int fd : stop_) {
        if (fd >= 0) close(fd);
    }
    if (fd_ >= 0) close(fd_);
    std::error_code ignored;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the process.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

}  // namespace testsupport
