// The accessibility status of the session bus (org.a11y.Status on
// org.a11y.Bus), read once and then followed, over sd-bus. Loaded by the
// program only after its first paint, and only when a session bus is named.
// Nothing here starts a service: every call goes out without auto-start.

#include <systemd/sd-bus.h>

#include <poll.h>

#include <cstring>
#include <new>

#include "gui/platform/x11/atspi/plugin_api.h"

namespace {

constexpr const char* kService = "org.a11y.Bus";
constexpr const char* kObject = "/org/a11y/bus";
constexpr const char* kStatusInterface = "org.a11y.Status";
constexpr std::uint64_t kAddressTimeoutUs = 2'000'000;

class SdBusStatusWatch final : public gui::a11y::StatusWatch {
public:
    SdBusStatusWatch(sd_bus* bus, gui::a11y::StatusCallback callback, void* context)
        : bus_(bus), callback_(callback), context_(context) {}

    ~SdBusStatusWatch() override {
        sd_bus_slot_unref(changed_);
        sd_bus_slot_unref(owner_);
        sd_bus_slot_unref(pending_);
        sd_bus_flush_close_unref(bus_);
    }

    bool start() {
        // Changes of the status, and the launcher coming or going.
        if (sd_bus_match_signal_async(bus_, &changed_, kService, kObject, "org.freedesktop.DBus.Properties",
                                      "PropertiesChanged", onChanged, nullptr, this) < 0)
            return false;
        if (sd_bus_match_signal_async(bus_, &owner_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus", "NameOwnerChanged", onOwnerChanged, nullptr,
                                      this) < 0)
            return false;
        return readStatus();
    }

    int fd() const override { return sd_bus_get_fd(bus_); }

    short events() const override {
        const int events = sd_bus_get_events(bus_);
        return static_cast<short>(events < 0 ? POLLIN : events);
    }

    std::optional<std::uint64_t> deadline() const override {
        std::uint64_t usec = 0;
        if (sd_bus_get_timeout(bus_, &usec) < 0 || usec == UINT64_MAX) return std::nullopt;
        return usec;
    }

    bool process() override {
        for (;;) {
            const int r = sd_bus_process(bus_, nullptr);
            if (r < 0) return false;
            if (r == 0) return sd_bus_is_open(bus_) > 0;
        }
    }

    std::string accessibilityBusAddress() override {
        sd_bus_message* call = nullptr;
        sd_bus_message* reply = nullptr;
        sd_bus_error error{nullptr, nullptr, 0};  // SD_BUS_ERROR_NULL is a C compound literal
        std::string address;
        if (sd_bus_message_new_method_call(bus_, &call, kService, kObject, "org.a11y.Bus", "GetAddress") >= 0 &&
            sd_bus_message_set_auto_start(call, 0) >= 0 &&
            sd_bus_call(bus_, call, kAddressTimeoutUs, &error, &reply) >= 0) {
            const char* text = nullptr;
            if (sd_bus_message_read(reply, "s", &text) >= 0 && text != nullptr) address = text;
        }
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        return address;
    }

private:
    // Asks for both properties at once; the answer comes through the loop.
    bool readStatus() {
        sd_bus_message* call = nullptr;
        int r = sd_bus_message_new_method_call(bus_, &call, kService, kObject, "org.freedesktop.DBus.Properties",
                                               "GetAll");
        if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
        if (r >= 0) r = sd_bus_message_append(call, "s", kStatusInterface);
        if (r >= 0) {
            pending_ = sd_bus_slot_unref(pending_);
            r = sd_bus_call_async(bus_, &pending_, call, onStatus, this, 0);
        }
        sd_bus_message_unref(call);
        return r >= 0;
    }

    // Reads an a{sv} of properties; the flags keep what it names.
    static void readProperties(sd_bus_message* message, bool& isEnabled, bool& screenReader) {
        if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "{sv}") < 0) return;
        while (sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv") > 0) {
            const char* name = nullptr;
            int value = 0;
            if (sd_bus_message_read(message, "s", &name) < 0 || name == nullptr) return;
            const bool known = std::strcmp(name, "IsEnabled") == 0 || std::strcmp(name, "ScreenReaderEnabled") == 0;
            if (known && sd_bus_message_read(message, "v", "b", &value) >= 0) {
                (std::strcmp(name, "IsEnabled") == 0 ? isEnabled : screenReader) = value != 0;
            } else if (sd_bus_message_skip(message, "v") < 0) {
                return;
            }
            if (sd_bus_message_exit_container(message) < 0) return;
        }
        sd_bus_message_exit_container(message);
    }

    void tell() { callback_(context_, isEnabled_ || screenReader_); }

    static int onStatus(sd_bus_message* reply, void* data, sd_bus_error*) {
        auto& self = *static_cast<SdBusStatusWatch*>(data);
        self.pending_ = sd_bus_slot_unref(self.pending_);
        self.isEnabled_ = false;
        self.screenReader_ = false;
        // An error (no launcher running) reads as "off".
        if (!sd_bus_message_is_method_error(reply, nullptr))
            readProperties(reply, self.isEnabled_, self.screenReader_);
        self.tell();
        return 0;
    }

    static int onChanged(sd_bus_message* message, void* data, sd_bus_error*) {
        auto& self = *static_cast<SdBusStatusWatch*>(data);
        const char* interface = nullptr;
        if (sd_bus_message_read(message, "s", &interface) < 0 || interface == nullptr ||
            std::strcmp(interface, kStatusInterface) != 0)
            return 0;
        readProperties(message, self.isEnabled_, self.screenReader_);
        self.tell();
        return 0;
    }

    static int onOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
        auto& self = *static_cast<SdBusStatusWatch*>(data);
        const char* name = nullptr;
        if (sd_bus_message_read(message, "s", &name) >= 0 && name != nullptr && std::strcmp(name, kService) == 0)
            self.readStatus();
        return 0;
    }

    sd_bus* bus_;
    gui::a11y::StatusCallback callback_;
    void* context_;
    sd_bus_slot* changed_ = nullptr;
    sd_bus_slot* owner_ = nullptr;
    sd_bus_slot* pending_ = nullptr;
    bool isEnabled_ = false;
    bool screenReader_ = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) gui::a11y::StatusWatch* tkrows_open_status_watch(
    const char* sessionAddress, gui::a11y::StatusCallback callback, void* context) {
    if (sessionAddress == nullptr || *sessionAddress == '\0') return nullptr;
    sd_bus* bus = nullptr;
    // The address given and nothing else: no fallback to another bus, no launch.
    if (sd_bus_new(&bus) < 0) return nullptr;
    if (sd_bus_set_address(bus, sessionAddress) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0) {
        sd_bus_unref(bus);
        return nullptr;
    }
    auto* watch = new (std::nothrow) SdBusStatusWatch(bus, callback, context);
    if (watch == nullptr) {
        sd_bus_unref(bus);
        return nullptr;
    }
    if (!watch->start()) {
        delete watch;
        return nullptr;
    }
    return watch;
}
