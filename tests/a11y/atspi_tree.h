#pragma once
// The program's accessible tree read as a screen reader reads it: libatspi on
// the accessibility bus of the test's own session, with libatspi's own cache,
// which only the program's events keep up to date (as for a screen reader),
// and events gathered by iterating GLib's main context up to a deadline.
// (Turning that cache off makes libatspi ask for states inside its own signal
// dispatch, where libdbus deadlocks.)

#include <atspi/atspi.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace a11ytest {

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
using Node = std::unique_ptr<AtspiAccessible, Unref>;

// Connects libatspi to the bus in AT_SPI_BUS_ADDRESS once per process.
bool initAtspi(std::string& why);

// Runs GLib's main context (where libatspi delivers events) for a while.
void pumpEvents(std::chrono::milliseconds duration);

// The application a process has put on the desktop; null when none by then.
Node findApplication(pid_t pid, std::chrono::milliseconds deadline);
bool applicationListed(pid_t pid);
// Every application the process has put on the desktop.
std::vector<Node> applicationsOf(pid_t pid);

std::vector<Node> children(AtspiAccessible* node);
std::vector<Node> descendants(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& match);
Node firstDescendant(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& match);
Node firstDescendant(AtspiAccessible* root, AtspiRole role, const std::string& name);
bool isDescendant(AtspiAccessible* node, AtspiAccessible* ancestor);
bool same(AtspiAccessible* a, AtspiAccessible* b);

AtspiRole roleOf(AtspiAccessible* node);
std::string roleName(AtspiAccessible* node);
std::string nameOf(AtspiAccessible* node);
std::string descriptionOf(AtspiAccessible* node);
bool hasState(AtspiAccessible* node, AtspiStateType state);
std::vector<Node> relationTargets(AtspiAccessible* node, AtspiRelationType type);
// All of the Text interface's text; empty when it has none.
std::optional<std::string> textOf(AtspiAccessible* node);
std::vector<std::string> actionNames(AtspiAccessible* node);
bool doAction(AtspiAccessible* node, const std::string& name);
std::vector<Node> selectedChildren(AtspiAccessible* node);
bool selectChild(AtspiAccessible* node, int index);
// A node's rectangle on the screen; all zero when it has none.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
Rect extentsOf(AtspiAccessible* node);
// The child of `node` under a point of the screen, as a hit test asks it.
Node childAtPoint(AtspiAccessible* node, int x, int y);

// "Role 'name'" for messages.
std::string describe(AtspiAccessible* node);

// Events of the given kinds ("object:state-changed:focused", prefixes as
// libatspi takes them) from one process, in the order they come.
class EventLog {
public:
    struct Event {
        std::string type;
        int detail1 = 0;
        std::string value;  // any_data when it is a string
        Node source;
        AtspiRole role = ATSPI_ROLE_INVALID;
        std::string name;
    };

    EventLog(pid_t pid, const std::vector<std::string>& types);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Pumps until `match` holds for a recorded event at or after `from`; its
    // index, or empty at the deadline.
    std::optional<std::size_t> waitFor(const std::function<bool(const Event&)>& match, std::size_t from = 0,
                                       std::chrono::milliseconds deadline = std::chrono::seconds(10));
    const std::vector<Event>& events() const { return events_; }
    std::string dump() const;

private:
    static void onEvent(AtspiEvent* event, void* self);

    pid_t pid_;
    std::vector<std::string> types_;
    AtspiEventListener* listener_ = nullptr;
    std::vector<Event> events_;
};

}  // namespace a11ytest
