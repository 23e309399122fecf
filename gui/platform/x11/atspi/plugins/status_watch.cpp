// The accessibility status of the session bus (org.a11y.Status on
// org.a11y.Bus), read once and then followed, over sd-bus; and while it is on,
// the accessibility bus's address, asked of the launcher and tried before the
// program is told of it. Loaded by the program only after its first paint,
// and only when a session bus is named. Nothing here starts a service (every
// call goes out without auto-start) and nothing waits for an answer: the
// calls, the try and the pauses between attempts run in an sd-event loop of
// the watch's own, which the program waits on through its one descriptor.

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "gui/platform/x11/atspi/plugin_api.h"

namespace {

constexpr const char* kService = "org.a11y.Bus";
constexpr const char* kObject = "/org/a11y/bus";
constexpr const char* kStatusInterface = "org.a11y.Status";
// A launcher that is slow to start its bus answers within seconds.
constexpr std::uint64_t kAddressTimeoutUs = 10'000'000;
// A bus that has not let us in and answered by then is taken for hung.
constexpr std::uint64_t kTryTimeoutUs = 3'000'000;
// Pauses between attempts, doubling from the first to the longest.
constexpr std::uint64_t kFirstPauseUs = 500'000;
constexpr std::uint64_t kLongestPauseUs = 60'000'000;

class SdBusStatusWatch final : public gui::platform::StatusWatch {
public:
    SdBusStatusWatch(sd_event* event, sd_bus* bus, const gui::platform::WatchCallbacks& callbacks, void* context)
        : event_(event), bus_(bus), callbacks_(callbacks), context_(context) {}

    // Closed without flushing: a session bus that never answers must not
    // hold the program's end.
    ~SdBusStatusWatch() override {
        stopLooking();
        sd_bus_slot_unref(changed_);
        sd_bus_slot_unref(owner_);
        sd_bus_slot_unref(statusCall_);
        sd_bus_close_unref(bus_);
        sd_event_unref(event_);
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

    int fd() const override { return sd_event_get_fd(event_); }

    // The handlers only take note; what follows from them (closing a tried
    // bus, asking again, telling the program) is done here, outside any
    // dispatch of sd-bus. The last turn of the loop arms it for the next wait.
    bool process() override {
        do {
            int r = 0;
            while ((r = sd_event_run(event_, 0)) > 0) {
            }
            if (r < 0) return false;
        } while (settle());
        return sd_bus_is_open(bus_) > 0;
    }

private:
    enum class Try { None, Waiting, Answered, Failed };

    static std::uint64_t nowUs() {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(t.tv_nsec) / 1000;
    }

    // Asks for both properties at once; the answer comes through the loop.
    bool readStatus() {
        sd_bus_message* call = nullptr;
        int r = sd_bus_message_new_method_call(bus_, &call, kService, kObject, "org.freedesktop.DBus.Properties",
                                               "GetAll");
        if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
        if (r >= 0) r = sd_bus_message_append(call, "s", kStatusInterface);
        if (r >= 0) {
            statusCall_ = sd_bus_slot_unref(statusCall_);
            r = sd_bus_call_async(bus_, &statusCall_, call, onStatus, this, 0);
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

    void statusRead() {
        on_ = isEnabled_ || screenReader_;
        statusToTell_ = true;
    }

    static int onStatus(sd_bus_message* reply, void* data, sd_bus_error*) {
        auto& self = *static_cast<SdBusStatusWatch*>(data);
        self.isEnabled_ = false;
        self.screenReader_ = false;
        // An error (no launcher running) reads as "off".
        if (!sd_bus_message_is_method_error(reply, nullptr))
            readProperties(reply, self.isEnabled_, self.screenReader_);
        self.statusRead();
        return 0;
    }

    static int onChanged(sd_bus_message* message, void* data, sd_bus_error*) {
        auto& self = *static_cast<SdBusStatusWatch*>(data);
        const char* interface = nullptr;
        if (sd_bus_message_read(message, "s", &interface) < 0 || interface == nullptr ||
            std::strcmp(interface, kStatusInterface) != 0)
            return 0;
        readProperties(message, self.isEnabled_, self.screenReader_);
        self.statusRead();
        return 0;
    }

    // A new launcher (or none): its bus is another one, looked for afresh.
    static int onOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
        auto& self = *static_cast<SdBusStatusWatch*>(data);
        const char* name = nullptr;
        if (sd_bus_message_read(message, "s", &name) >= 0 && name != nullptr && std::strcmp(name, kService) == 0) {
            self.launcherChanged_ = true;
            self.readStatus();
        }
        return 0;
    }

    static int onAddress(sd_bus_message* reply, void* data, sd_bus_error*) {
        auto& self = *static_cast<SdBusStatusWatch*>(data);
        const char* text = nullptr;
        self.answer_.clear();
        if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "s", &text) >= 0 &&
            text != nullptr)
            self.answer_ = text;
        self.addressAnswered_ = true;
        return 0;
    }

    static int onTryAnswered(sd_bus_message* reply, void* data, sd_bus_error*) {
        auto& self = *static_cast<SdBusStatusWatch*>(data);
        if (self.try_ == Try::Waiting)
            self.try_ = sd_bus_message_is_method_error(reply, nullptr) ? Try::Failed : Try::Answered;
        return 0;
    }

    static int onTryTimeout(sd_event_source*, std::uint64_t, void* data) {
        auto& self = *static_cast<SdBusStatusWatch*>(data);
        if (self.try_ == Try::Waiting) self.try_ = Try::Failed;
        return 0;
    }

    static int onPauseOver(sd_event_source*, std::uint64_t, void* data) {
        static_cast<SdBusStatusWatch*>(data)->pauseOver_ = true;
        return 0;
    }

    void askAddress() {
        sd_bus_message* call = nullptr;
        int r = sd_bus_message_new_method_call(bus_, &call, kService, kObject, "org.a11y.Bus", "GetAddress");
        if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
        if (r >= 0) r = sd_bus_call_async(bus_, &addressCall_, call, onAddress, this, kAddressTimeoutUs);
        sd_bus_message_unref(call);
        if (r < 0) pause();
    }

    // Connects to the bus named and asks its daemon for its id: an answer
    // means the bus lets clients in and answers them.
    void tryBus(const std::string& address) {
        tried_ = address;
        try_ = Try::Failed;
        if (sd_bus_new(&trial_) < 0) return;
        if (sd_bus_set_address(trial_, address.c_str()) < 0 || sd_bus_set_bus_client(trial_, 1) < 0 ||
            sd_bus_attach_event(trial_, event_, 0) < 0 || sd_bus_start(trial_) < 0)
            return;
        if (sd_bus_call_method_async(trial_, &trialCall_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetId", onTryAnswered, this, "") < 0)
            return;
        // Our own deadline: sd-bus's own waits 90 s for a daemon to let it in.
        if (sd_event_add_time(event_, &trialTimeout_, CLOCK_MONOTONIC, nowUs() + kTryTimeoutUs, 0, onTryTimeout,
                              this) < 0)
            return;
        try_ = Try::Waiting;
    }

    void endTry() {
        trialCall_ = sd_bus_slot_unref(trialCall_);
        trialTimeout_ = sd_event_source_unref(trialTimeout_);
        trial_ = sd_bus_close_unref(trial_);
        try_ = Try::None;
    }

    // Asks again after a pause, twice as long each time.
    void pause() {
        pauseOver_ = false;
        pauseTimer_ = sd_event_source_unref(pauseTimer_);
        if (sd_event_add_time(event_, &pauseTimer_, CLOCK_MONOTONIC, nowUs() + pauseUs_, 0, onPauseOver, this) < 0) {
            gaveUp_ = true;  // no timer to be had: never a loop that asks without a pause
            return;
        }
        pauseUs_ = std::min(pauseUs_ * 2, kLongestPauseUs);
    }

    void stopLooking() {
        addressCall_ = sd_bus_slot_unref(addressCall_);
        addressAnswered_ = false;
        endTry();
        pauseTimer_ = sd_event_source_unref(pauseTimer_);
        pauseOver_ = false;
        pauseUs_ = kFirstPauseUs;
    }

    bool looking() const { return addressCall_ != nullptr || try_ != Try::None || pauseTimer_ != nullptr; }

    // One step of whatever the handlers noted; true when it did something.
    bool settle() {
        if (launcherChanged_) {
            launcherChanged_ = false;
            stopLooking();
            found_.clear();
            return true;
        }
        if (statusToTell_) {
            statusToTell_ = false;
            if (!on_) stopLooking();
            callbacks_.status(context_, on_);
            return true;
        }
        if (addressAnswered_) {
            addressAnswered_ = false;
            addressCall_ = sd_bus_slot_unref(addressCall_);
            if (answer_.empty()) {
                pause();
            } else {
                tryBus(answer_);
                if (try_ == Try::Failed) {
                    endTry();
                    pause();
                }
            }
            return true;
        }
        if (try_ == Try::Answered || try_ == Try::Failed) {
            const bool answered = try_ == Try::Answered;
            endTry();
            if (!answered) {
                pause();
                return true;
            }
            found_ = tried_;
            pauseUs_ = kFirstPauseUs;
            if (on_) callbacks_.busReady(context_, found_.c_str());
            return true;
        }
        if (pauseOver_) {
            pauseOver_ = false;
            pauseTimer_ = sd_event_source_unref(pauseTimer_);
            if (on_ && found_.empty()) askAddress();
            return true;
        }
        if (on_ && found_.empty() && !looking() && !gaveUp_) {
            askAddress();
            return true;
        }
        return false;
    }

    sd_event* event_;
    sd_bus* bus_;
    gui::platform::WatchCallbacks callbacks_;
    void* context_;
    sd_bus_slot* changed_ = nullptr;
    sd_bus_slot* owner_ = nullptr;
    sd_bus_slot* statusCall_ = nullptr;
    bool isEnabled_ = false;
    bool screenReader_ = false;
    bool on_ = false;
    bool statusToTell_ = false;
    bool launcherChanged_ = false;

    // The search for a bus that answers, while the status is on.
    sd_bus_slot* addressCall_ = nullptr;
    bool addressAnswered_ = false;
    std::string answer_;
    sd_bus* trial_ = nullptr;
    sd_bus_slot* trialCall_ = nullptr;
    sd_event_source* trialTimeout_ = nullptr;
    std::string tried_;
    Try try_ = Try::None;
    sd_event_source* pauseTimer_ = nullptr;
    bool pauseOver_ = false;
    std::uint64_t pauseUs_ = kFirstPauseUs;
    bool gaveUp_ = false;
    std::string found_;  // the bus the program was told of, of the launcher that runs now
};

}  // namespace

extern "C" __attribute__((visibility("default"))) gui::platform::StatusWatch* tkrows_open_status_watch(
    const char* sessionAddress, const gui::platform::WatchCallbacks& callbacks, void* context) {
    if (sessionAddress == nullptr || *sessionAddress == '\0') return nullptr;
    sd_event* event = nullptr;
    sd_bus* bus = nullptr;
    if (sd_event_new(&event) < 0) return nullptr;
    // The address given and nothing else: no fallback to another bus, no launch.
    if (sd_bus_new(&bus) < 0) {
        sd_event_unref(event);
        return nullptr;
    }
    if (sd_bus_set_address(bus, sessionAddress) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_attach_event(bus, event, 0) < 0 || sd_bus_start(bus) < 0) {
        sd_bus_close_unref(bus);
        sd_event_unref(event);
        return nullptr;
    }
    auto* watch = new (std::nothrow) SdBusStatusWatch(event, bus, callbacks, context);
    if (watch == nullptr) {
        sd_bus_close_unref(bus);
        sd_event_unref(event);
        return nullptr;
    }
    if (!watch->start()) {
        delete watch;
        return nullptr;
    }
    return watch;
}
