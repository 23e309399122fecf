/*
 * Starts the built program as its own process and works it from outside: xdotool finds its window
 * and sends keys, and the AT-SPI tree shows what it offers a screen reader. SetUp() takes the
 * shared session and clears its status, startProgram() launches the program and waits for the
 * window, and startReadable() also turns the status on and fills app_. The tree look-ups start
 * from app_, or from a node found under it, so they need startReadable() first. TearDown() ends
 * the program before its error output is passed on.
 */
#include "tests/a11y/a11y_program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "core/evaluation.h"
#include "tests/support/window_manager.h"
#include "tests/support/xvfb_server.h"
#include "window/window_layout.h"

namespace a11ytest {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string selectorName(int slotNumber) {
    std::string heading(window::kHeaderBySlot.at(static_cast<std::size_t>(slotNumber - 1)));
    // A heading of blanks alone gives npos, and npos + 1 is 0, so the whole string goes.
    heading.erase(heading.find_last_not_of(' ') + 1);
    return heading;
}

std::vector<std::string> defaultColours(core::BandScheme scheme) {
    std::vector<std::string> out;
    for (const core::BandSlot& slot : core::slotsOf(scheme)) out.emplace_back(slot.choices->defaultEntry());
    return out;
}

// Evaluates the bands with the program's own core, so the lines follow its wording and rounding.
// colours.at() throws when there are fewer colours than slots; extra ones are ignored.
std::pair<std::string, std::string> resultLines(core::BandScheme scheme, const std::vector<std::string>& colours) {
    core::SlotColours chosen;
    const auto slots = core::slotsOf(scheme);
    for (std::size_t i = 0; i < slots.size(); ++i) chosen.set(slots[i].number, colours.at(i));
    const core::Evaluation evaluation = core::evaluateBands(scheme, chosen);
    return {evaluation.lines.deger1, evaluation.lines.deger2};
}

std::string joined(const std::vector<std::string>& words, const std::string& between) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : between) + w;
    return out;
}

int applicationsRegistered(testsupport::AtspiSession& session) {
    std::string why;
    const auto reply = session.gdbus({"call", "--address", session.accessibilityBusAddress(), "--dest",
                                      "org.a11y.atspi.Registry", "--object-path", "/org/a11y/atspi/accessible/root",
                                      "--method", "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible",
                                      "ChildCount"},
                                     why);
    // "(<N>,)"
    const auto digits = reply ? reply->find_first_of("0123456789") : std::string::npos;
    // atoi() stops at the first character that is no digit, so "(<2>,)" gives 2.
    return digits == std::string::npos ? -1 : std::atoi(reply->c_str() + digits);
}

bool tool(const std::vector<std::string>& argv, std::string* out) {
    const windowtest::ProcessResult r = windowtest::runProcess(argv, {}, 10s);
    if (out != nullptr) *out = r.out;
    return r.finished && r.exitStatus == 0;
}

std::vector<windowtest::EnvChange> environmentOf(const testsupport::AtspiSession& session) {
    std::vector<windowtest::EnvChange> env;
    for (const testsupport::EnvVar& v : session.programEnvironment()) env.push_back({v.name, v.value});
    return env;
}

void ProgramOnDesktop::SetUp() {
    REQUIRE_XVFB();
    REQUIRE_WINDOW_MANAGER();
    REQUIRE_ATSPI_SESSION();
    std::string why;
    session_ = testsupport::sharedAtspiSession(why);
    ASSERT_TRUE(initAtspi(why)) << why;
    // The session is shared between tests, so a status left on by an earlier one is cleared here.
    ASSERT_TRUE(session_->setStatus(false, false, why)) << why;
}

void ProgramOnDesktop::startProgram(const std::vector<windowtest::EnvChange>& extra,
                                    testsupport::AtspiSession* session) {
    std::vector<windowtest::EnvChange> env = environmentOf(session != nullptr ? *session : *session_);
    // A change in `extra` replaces the session's own for that name.
    std::erase_if(env, [&](const windowtest::EnvChange& e) {
        return std::any_of(extra.begin(), extra.end(), [&](const windowtest::EnvChange& x) { return x.name == e.name; });
    });
    env.insert(env.end(), extra.begin(), extra.end());
    // Set before the launch; a name here also tells TearDown() that there is something to end and
    // remove.
    errorFile_ = ::testing::TempDir() + "direnc-stderr-" + std::to_string(getpid());
    program_ = std::make_unique<windowtest::RunningProcess>(std::vector<std::string>{kProgram}, env, errorFile_);
    ASSERT_TRUE(program_->started());
    const std::string title(window::kWindowTitle);
    const auto deadline = Clock::now() + 20s;
    while (windowId_.empty() && Clock::now() < deadline) {
        ASSERT_TRUE(stillRunning()) << "the program ended on its own";
        std::string found;
        // --all asks for a match on both process and title, so another program's window with the
        // same title is not taken. Several matches come one to a line, and the first is kept.
        if (tool({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid()), "--name", title}, &found))
            windowId_ = found.substr(0, found.find('\n'));
        // Serves as the pause between searches and returns early when the program ends, which the
        // check at the top then reports.
        if (windowId_.empty()) program_->waitFor(50ms);
    }
    ASSERT_FALSE(windowId_.empty()) << "xdotool finds no window named \"" << title << "\"";
}

std::string ProgramOnDesktop::programErrors() const {
    std::ifstream in(errorFile_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ProgramOnDesktop::TearDown() {
    if (errorFile_.empty()) return;
    program_.reset();  // ended, so that all it wrote is there
    std::cerr << programErrors();
    std::remove(errorFile_.c_str());
}

void ProgramOnDesktop::startReadable(const std::vector<windowtest::EnvChange>& extra) {
    std::string why;
    // The status is on before the launch, so the program finds it at start.
    ASSERT_TRUE(session_->setStatus(true, true, why)) << why;
    ASSERT_NO_FATAL_FAILURE(startProgram(extra));
    app_ = findApplication(pid(), 10s);
    ASSERT_NE(app_, nullptr) << "the program put no application on the accessibility bus";
}

void ProgramOnDesktop::type(const std::vector<std::string>& keys) {
    // The keys go to whatever window has the focus, so --sync waits until ours is active before
    // the next xdotool sends them.
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", windowId_}));
    std::vector<std::string> argv{"xdotool", "key", "--delay", "60"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_TRUE(tool(argv)) << "xdotool is needed";
}

void ProgramOnDesktop::typeAnswering(const std::vector<std::string>& keys) {
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", windowId_}));
    std::vector<std::string> argv{"xdotool", "key", "--delay", "60"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    // tool() would block until xdotool ends, and no event of this process would be handled
    // meanwhile; here the loop alternates between a look at the helper and 10 ms of events.
    windowtest::RunningProcess typing(argv);
    ASSERT_TRUE(typing.started()) << "xdotool is needed";
    const auto end = Clock::now() + 20s;
    while (!typing.waitFor(0ms).has_value() && Clock::now() < end) pumpEvents(10ms);
    ASSERT_TRUE(typing.waitFor(0ms).has_value()) << "xdotool did not finish";
}

Node ProgramOnDesktop::frame() {
    for (Node& child : children(app_.get())) {
        // Moved out, so the node outlives the list of children it came from.
        if (roleOf(child.get()) == ATSPI_ROLE_FRAME) return std::move(child);
    }
    return nullptr;
}

Node ProgramOnDesktop::pageTabList() {
    return firstDescendant(app_.get(), [](AtspiAccessible* n) { return roleOf(n) == ATSPI_ROLE_PAGE_TAB_LIST; });
}

Node ProgramOnDesktop::pageTab(const std::string& title) {
    return firstDescendant(app_.get(), ATSPI_ROLE_PAGE_TAB, title);
}

// Searches below one page, so selectors with the same heading on other tabs are left out.
Node ProgramOnDesktop::selector(AtspiAccessible* page, int slotNumber) {
    return firstDescendant(page, ATSPI_ROLE_COMBO_BOX, selectorName(slotNumber));
}

void ProgramOnDesktop::startReadableOn(const std::string& title, std::initializer_list<int> slots, ReadTab& tab) {
    ASSERT_NO_FATAL_FAILURE(startReadable());
    tab.page = pageTab(title);
    ASSERT_NE(tab.page, nullptr) << title;
    for (const int slot : slots) {
        Node box = selector(tab.page.get(), slot);
        ASSERT_NE(box, nullptr) << title << ", slot " << slot;
        tab.selectors[slot] = std::move(box);
    }
}

Node ProgramOnDesktop::entryList(AtspiAccessible* comboBox) {
    for (Node& child : children(comboBox)) {
        const AtspiRole role = roleOf(child.get());
        if (role == ATSPI_ROLE_LIST || role == ATSPI_ROLE_MENU || role == ATSPI_ROLE_LIST_BOX) return std::move(child);
    }
    return nullptr;
}

Node ProgramOnDesktop::focused() {
    return firstDescendant(app_.get(), [](AtspiAccessible* n) { return hasState(n, ATSPI_STATE_FOCUSED); });
}

// The check runs before the clock is looked at, so it is tried at least once, even with a deadline
// of zero, and once more after the final pump.
bool ProgramOnDesktop::eventually(const std::function<bool()>& check, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        if (check()) return true;
        if (Clock::now() >= end) return false;
        pumpEvents(20ms);
    }
}

}  // namespace a11ytest
