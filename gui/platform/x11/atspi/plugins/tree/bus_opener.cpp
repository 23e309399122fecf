#include "gui/platform/x11/atspi/plugins/tree/bus_opener.h"

#include <atspi/atspi.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace gui::platform::atk {

struct BusAttempt {
    BusAttempt() : fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~BusAttempt() {
        if (fd >= 0) close(fd);
    }
    BusAttempt(const BusAttempt&) = delete;
    BusAttempt& operator=(const BusAttempt&) = delete;

    const int fd;
    std::atomic<DBusConnection*> connection{nullptr};
};

BusOpener::~BusOpener() {
    // A thread still waiting keeps its attempt; the environment stays as the
    // thread may still read it.
    attempt_.reset();
}

bool BusOpener::start(const std::string& address) {
    if (attempt_ != nullptr) return false;
    auto attempt = std::make_shared<BusAttempt>();
    if (attempt->fd < 0) return false;
    // libatspi takes the address from here (else from the X server, on an X
    // connection of its own). Set before the thread starts and left alone
    // until it is done, so that nothing writes the environment while it reads.
    const char* before = std::getenv("AT_SPI_BUS_ADDRESS");
    savedAddress_ = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
    setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1);
    try {
        std::thread([attempt] {
            attempt->connection.store(atspi_get_a11y_bus());
            const std::uint64_t one = 1;
            (void)!write(attempt->fd, &one, sizeof one);
        }).detach();
    } catch (const std::system_error&) {
        finish();
        return false;
    }
    attempt_ = std::move(attempt);
    address_ = address;
    return true;
}

int BusOpener::fd() const { return attempt_ != nullptr ? attempt_->fd : -1; }

DBusConnection* BusOpener::finish() {
    DBusConnection* connection = nullptr;
    if (attempt_ != nullptr) {
        std::uint64_t count = 0;
        (void)!read(attempt_->fd, &count, sizeof count);
        connection = attempt_->connection.load();
        attempt_.reset();
    }
    if (savedAddress_) {
        setenv("AT_SPI_BUS_ADDRESS", savedAddress_->c_str(), 1);
    } else {
        unsetenv("AT_SPI_BUS_ADDRESS");
    }
    savedAddress_.reset();
    return connection;
}

}  // namespace gui::platform::atk
