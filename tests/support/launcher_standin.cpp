// A stand-in for the accessibility bus launcher, for tests that need one that
// misbehaves: on the session bus it is given, it owns org.a11y.Bus, keeps
// org.a11y.Status as a desktop's settings set it, and answers GetAddress with
// the address it was given, the first answer late (or another address first),
// as a launcher that is slow to start its bus answers; and the first reads
// of the status failing, as a launcher not ready yet answers them.
//
//   launcher_standin SESSION_ADDRESS ANSWER [FIRST_DELAY_MS [FIRST_ANSWER [FAILED_STATUS_READS]]]
//

#include <systemd/sd-bus.h>

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kPath = "/org/a11y/bus";
constexpr const char* kStatus = "org.a11y.Status";

struct Pending {
    sd_bus_message* call;
    std::uint64_t dueUs;
    std::string answer;
};

struct Launcher {
    sd_bus* bus = nullptr;
    std::string answer;
    std::string firstAnswer;
    std::uint64_t firstDelayUs = 0;
    int calls = 0;
    int failedStatusReads = 0;  // still to fail
    int isEnabled = 0;
    int screenReader = 0;
    std::vector<Pending> pending;
};

std::uint64_t nowUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(t.tv_nsec) / 1000;
}

int* property(Launcher& l, const char* name) {
    if (std::strcmp(name, "IsEnabled") == 0) return &l.isEnabled;
    if (std::strcmp(name, "ScreenReaderEnabled") == 0) return &l.screenReader;
    return nullptr;
}

int replyAll(Launcher& l, sd_bus_message* call) {
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(call, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, SD_BUS_TYPE_ARRAY, "{sv}");
    for (const char* name : {"IsEnabled", "ScreenReaderEnabled"}) {
        if (r >= 0) r = sd_bus_message_append(reply, "{sv}", name, "b", *property(l, name));
    }
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(l.bus, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// Every call to the object, by hand: no vtable, whose macros are C's.
int onCall(sd_bus_message* m, void* data, sd_bus_error* error) {
    Launcher& l = *static_cast<Launcher*>(data);
    if (sd_bus_message_is_method_call(m, "org.a11y.Bus", "GetAddress")) {
        const bool first = l.calls++ == 0;
        const std::string answer = first && !l.firstAnswer.empty() ? l.firstAnswer : l.answer;
        l.pending.push_back({sd_bus_message_ref(m), nowUs() + (first ? l.firstDelayUs : 0), answer});
        return 1;
    }
    const char* interface = nullptr;
    const char* name = nullptr;
    if (sd_bus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "GetAll")) {
        if (sd_bus_message_read(m, "s", &interface) < 0 || std::strcmp(interface, kStatus) != 0)
            return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_INTERFACE, "no such interface");
        if (l.failedStatusReads > 0) {
            --l.failedStatusReads;
            return sd_bus_error_set(error, SD_BUS_ERROR_FAILED, "not ready");
        }
        return replyAll(l, m);
    }
    if (sd_bus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get")) {
        if (sd_bus_message_read(m, "ss", &interface, &name) < 0 || std::strcmp(interface, kStatus) != 0 ||
            property(l, name) == nullptr)
            return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_PROPERTY, "no such property");
        return sd_bus_reply_method_return(m, "v", "b", *property(l, name));
    }
    if (sd_bus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Set")) {
        int value = 0;
        if (sd_bus_message_read(m, "ssv", &interface, &name, "b", &value) < 0 || std::strcmp(interface, kStatus) != 0 ||
            property(l, name) == nullptr)
            return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_PROPERTY, "no such property");
        *property(l, name) = value;
        const std::string changed(name);
        sd_bus_message* signal = nullptr;
        int r = sd_bus_message_new_signal(l.bus, &signal, kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
        if (r >= 0) r = sd_bus_message_append(signal, "s", kStatus);
        if (r >= 0) r = sd_bus_message_append(signal, "a{sv}", 1, changed.c_str(), "b", value);
        if (r >= 0) r = sd_bus_message_append(signal, "as", 0);
        if (r >= 0) sd_bus_send(l.bus, signal, nullptr);
        sd_bus_message_unref(signal);
        return sd_bus_reply_method_return(m, "");
    }
    return 0;
}

// Sends the answers that are due; the time until the next one, or UINT64_MAX.
std::uint64_t answerDue(Launcher& l) {
    const std::uint64_t now = nowUs();
    std::uint64_t next = UINT64_MAX;
    for (auto it = l.pending.begin(); it != l.pending.end();) {
        if (it->dueUs <= now) {
            sd_bus_reply_method_return(it->call, "s", it->answer.c_str());
            sd_bus_message_unref(it->call);
            it = l.pending.erase(it);
        } else {
            next = std::min(next, it->dueUs - now);
            ++it;
        }
    }
    return next;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SESSION_ADDRESS ANSWER [FIRST_DELAY_MS [FIRST_ANSWER [FAILED_STATUS_READS]]]\n",
                     argv[0]);
        return 2;
    }
    Launcher l;
    l.answer = argv[2];
    if (argc > 3) l.firstDelayUs = static_cast<std::uint64_t>(std::atoll(argv[3])) * 1000;
    if (argc > 4) l.firstAnswer = argv[4];
    if (argc > 5) l.failedStatusReads = std::atoi(argv[5]);
    if (sd_bus_new(&l.bus) < 0 || sd_bus_set_address(l.bus, argv[1]) < 0 || sd_bus_set_bus_client(l.bus, 1) < 0 ||
        sd_bus_start(l.bus) < 0) {
        std::fprintf(stderr, "cannot connect to %s\n", argv[1]);
        return 1;
    }
    sd_bus_slot* slot = nullptr;
    if (sd_bus_add_object(l.bus, &slot, kPath, onCall, &l) < 0 ||
        sd_bus_request_name(l.bus, "org.a11y.Bus", 0) < 0) {
        std::fprintf(stderr, "cannot own org.a11y.Bus\n");
        return 1;
    }
    for (;;) {
        int r = 0;
        while ((r = sd_bus_process(l.bus, nullptr)) > 0) {
        }
        if (r < 0) return 0;  // the session bus went away
        const std::uint64_t next = answerDue(l);
        if (sd_bus_wait(l.bus, next) < 0) return 0;
        answerDue(l);
    }
}
