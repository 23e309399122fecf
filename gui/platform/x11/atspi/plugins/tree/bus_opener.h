#pragma once
// The bridge's connection to the accessibility bus, opened and registered on
// a thread of its own. libdbus waits without a bound for a daemon that lets a
// client connect and then never answers, and atk-bridge, opening its
// connection itself, would wait so on the loop's thread. libatspi keeps the
// connection it opened for whoever asks next, so once the thread has it, the
// bridge starts on the loop's thread without waiting on the bus.

#include <dbus/dbus.h>

#include <memory>
#include <optional>
#include <string>

namespace gui::platform::atk {

struct BusAttempt;  // shared with its thread, which may outlive the opener

class BusOpener {
public:
    BusOpener() = default;
    ~BusOpener();
    BusOpener(const BusOpener&) = delete;
    BusOpener& operator=(const BusOpener&) = delete;

    // Starts opening the connection to `address`; false when no thread could
    // be started. Only one at a time: libatspi keeps one connection.
    bool start(const std::string& address);
    bool busy() const { return attempt_ != nullptr; }
    const std::string& address() const { return address_; }
    // Readable once the thread is done.
    int fd() const;
    // Once fd() is readable: the registered connection, or nullptr when the
    // bus could not be joined. Ends the attempt.
    DBusConnection* finish();

private:
    std::shared_ptr<BusAttempt> attempt_;
    std::string address_;
    std::optional<std::string> savedAddress_;  // AT_SPI_BUS_ADDRESS before
};

}  // namespace gui::platform::atk
