// With no assistive technology on, the program carries nothing of
// accessibility: no library of it mapped, no thread, no process started, no
// application on the bus. Turned on while it runs, the tree appears; on, it
// opens no X connection of its own.
#include "tests/a11y/a11y_program.h"

#include <csignal>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "window/window_layout.h"

namespace a11ytest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Libraries that only the tree may bring in.
const std::vector<std::string> kTreeLibraries{"libatk-1.0", "libatk-bridge", "libglib-2.0", "libgobject-2.0",
                                              "libatspi", "libdbus-1"};

// The files of the libraries the program links whatever the status: Tk 9.1
// links HarfBuzz, which brings GLib. Those are not the tree's.
std::set<std::string> linkedByTheProgram() {
    std::set<std::string> files;
    FILE* pipe = popen((std::string("ldd '") + DIRENC_EXECUTABLE + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return files;
    std::array<char, 1024> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        std::istringstream line(buffer.data());
        std::string name, arrow, path;
        if (!(line >> name >> arrow >> path) || arrow != "=>") continue;
        std::error_code ec;
        const auto real = std::filesystem::canonical(path, ec);
        if (!ec) files.insert(real.filename().string());
    }
    pclose(pipe);
    return files;
}

std::set<std::string> treeLibrariesMapped(pid_t pid) {
    static const std::set<std::string> linked = linkedByTheProgram();
    std::set<std::string> found;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::string file = std::filesystem::path(line.substr(line.find_last_of(' ') + 1)).filename().string();
        if (linked.contains(file)) continue;
        for (const std::string& lib : kTreeLibraries) {
            if (file.starts_with(lib)) found.insert(file);
        }
    }
    return found;
}

int threadsOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    }
    return -1;
}

std::vector<std::string> childrenOf(pid_t pid) {
    std::vector<std::string> out;
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child = 0; in >> child;) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string name;
        std::getline(comm, name);
        out.push_back(name);
    }
    return out;
}

pid_t parentOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("PPid:")) return static_cast<pid_t>(std::stol(line.substr(5)));
    }
    return -1;
}

std::string listed(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += " " + n;
    return out;
}

struct OffCase {
    std::string name;
    bool sessionBus;  // false: no DBUS_SESSION_BUS_ADDRESS at all
    bool statusOn;    // the status on the session's bus
    friend std::ostream& operator<<(std::ostream& out, const OffCase& c) { return out << c.name; }
};

class AccessibilityOff : public ProgramOnDesktop, public ::testing::WithParamInterface<OffCase> {};

TEST_P(AccessibilityOff, MapsNoTreeLibraryStartsNoThreadNorProcessAndIsNotListed) {
    std::string why;
    ASSERT_TRUE(session_->setStatus(GetParam().statusOn, GetParam().statusOn, why)) << why;
    std::vector<windowtest::EnvChange> env;
    if (!GetParam().sessionBus) env.push_back({"DBUS_SESSION_BUS_ADDRESS", std::nullopt});
    ASSERT_NO_FATAL_FAILURE(startProgram(env));
    // Time for a status watch that starts after the first paint to do all it does.
    pumpEvents(1500ms);
    ASSERT_TRUE(stillRunning());
    EXPECT_EQ(treeLibrariesMapped(pid()), std::set<std::string>{}) << listed(treeLibrariesMapped(pid()));
    EXPECT_EQ(threadsOf(pid()), 1) << "the program runs on one thread";
    EXPECT_EQ(childrenOf(pid()), std::vector<std::string>{}) << "no bus launched, none autolaunched";
    EXPECT_FALSE(applicationListed(pid()));
}

INSTANTIATE_TEST_SUITE_P(Desktops, AccessibilityOff,
                         // With the variable unset the bus is not used even where
                         // it listens ($XDG_RUNTIME_DIR/bus) and says on.
                         ::testing::Values(OffCase{"NoSessionBus", false, true}, OffCase{"StatusOff", true, false}),
                         [](const auto& info) { return info.param.name; });

struct LaterCase {
    std::string name;
    bool isEnabled;
    bool screenReaderEnabled;
    friend std::ostream& operator<<(std::ostream& out, const LaterCase& c) { return out << c.name; }
};

class AccessibilityTurnedOn : public ProgramOnDesktop, public ::testing::WithParamInterface<LaterCase> {};

TEST_P(AccessibilityTurnedOn, WhileRunningPutsTheTreeOnTheBusWithoutARestart) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    pumpEvents(1500ms);
    ASSERT_FALSE(applicationListed(pid()));
    ASSERT_EQ(treeLibrariesMapped(pid()), std::set<std::string>{});

    std::string why;
    const auto turnedOn = Clock::now();
    ASSERT_TRUE(session_->setStatus(GetParam().isEnabled, GetParam().screenReaderEnabled, why)) << why;
    // The goal is 1 s (the benchmark reports it); the deadline here only
    // keeps a loaded machine from failing a working program.
    app_ = findApplication(pid(), 10s);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - turnedOn).count();
    ASSERT_NE(app_, nullptr) << "no application 10 s after the status turned on";
    RecordProperty("appeared_after_ms", std::to_string(ms));
    std::cout << "the application appeared " << ms << " ms after the status turned on\n";
    EXPECT_TRUE(stillRunning());
    EXPECT_TRUE(eventually([&] {
        const Node window = frame();
        return window != nullptr && nameOf(window.get()) == window::kWindowTitle;
    }));
    const std::set<std::string> mapped = treeLibrariesMapped(pid());
    EXPECT_TRUE(std::any_of(mapped.begin(), mapped.end(), [](const std::string& f) { return f.starts_with("libatk-bridge"); }))
        << listed(mapped);
}

// at-spi2-core 2.62's bus launcher has IsEnabled alone: its org.a11y.Status
// interface (introspected, and asked with Properties.Get) no longer has
// ScreenReaderEnabled, so there the status cannot be turned on by that
// property. Its headers are the first to say their version.
#if defined(ATSPI_CHECK_VERSION)
#if ATSPI_CHECK_VERSION(2, 62, 0)
#define DIRENC_LAUNCHER_HAS_SCREEN_READER_STATUS 0
#endif
#endif
#ifndef DIRENC_LAUNCHER_HAS_SCREEN_READER_STATUS
#define DIRENC_LAUNCHER_HAS_SCREEN_READER_STATUS 1
#endif

#if DIRENC_LAUNCHER_HAS_SCREEN_READER_STATUS
#define DIRENC_STATUS_CASES LaterCase{"IsEnabled", true, false}, LaterCase{"ScreenReaderEnabled", false, true}
#else
#define DIRENC_STATUS_CASES LaterCase{"IsEnabled", true, false}
#endif

INSTANTIATE_TEST_SUITE_P(Status, AccessibilityTurnedOn, ::testing::Values(DIRENC_STATUS_CASES),
                         [](const auto& info) { return info.param.name; });

// The bridge is handed the accessibility bus's address: left to find it
// itself, it would open an X connection of its own to read it from the root
// window. The program's connect() calls, traced, show one X connection.
using AccessibilityOn = ProgramOnDesktop;

TEST_F(AccessibilityOn, TreeOpensNoSecondXConnection) {
    const auto trace = std::filesystem::temp_directory_path() / ("direnc-a11y-connect-" + std::to_string(getpid()));
    const std::unique_ptr<const std::filesystem::path, void (*)(const std::filesystem::path*)> removeTrace(
        &trace, [](const std::filesystem::path* p) {
            std::error_code ignored;
            std::filesystem::remove(*p, ignored);
        });
    std::string why;
    ASSERT_TRUE(session_->setStatus(true, true, why)) << why;
    program_ = std::make_unique<windowtest::RunningProcess>(
        std::vector<std::string>{"strace", "-f", "-qq", "-e", "trace=connect", "-o", trace.string(), kProgram},
        environmentOf(*session_));
    ASSERT_TRUE(program_->started()) << "strace is needed";
    // The program is strace's child (strace forks short-lived probes of its
    // own first), known by the pid on its window: of the windows with its
    // title, the one whose process strace started. It ends with strace's
    // process group.
    pid_t traced = -1;
    // strace, ended by SIGKILL, would leave the program running on this
    // display, where it takes the focus from the next tests' windows.
    const std::unique_ptr<pid_t, void (*)(pid_t*)> endTraced(&traced, [](pid_t* p) {
        if (*p > 0) testsupport::endProcess(*p);
    });
    ASSERT_TRUE(eventually([&] {
        std::string ids;
        if (!tool({"xdotool", "search", "--all", "--onlyvisible", "--name", std::string(window::kWindowTitle)}, &ids))
            return false;
        std::istringstream lines(ids);
        for (std::string id; std::getline(lines, id);) {
            std::string owner;
            if (!tool({"xdotool", "getwindowpid", id}, &owner)) continue;
            const pid_t candidate = static_cast<pid_t>(std::atol(owner.c_str()));
            if (candidate > 0 && parentOf(candidate) == program_->pid()) traced = candidate;
        }
        return traced > 0;
    }, 20s)) << "the traced program showed no window";
    app_ = findApplication(traced, 20s);
    ASSERT_NE(app_, nullptr) << "the traced program (" << traced << ") put no application on the bus";
    pumpEvents(1000ms);

    std::ifstream in(trace);
    std::vector<std::string> xConnections;
    for (std::string line; std::getline(in, line);) {
        if (line.find(".X11-unix/X") != std::string::npos && line.ends_with("= 0")) xConnections.push_back(line);
    }
    EXPECT_EQ(xConnections.size(), 1u) << "X connections:\n" << joined(xConnections, "\n");
}

}  // namespace
}  // namespace a11ytest
