#pragma once
// The built program on a private desktop (Xvfb, openbox, the accessibility
// session), started as a user starts it and read and driven from outside.

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/colour_tables.h"
#include "tests/a11y/atspi_tree.h"
#include "tests/support/atspi_session.h"
#include "tests/window/process_runner.h"

namespace a11ytest {

inline const std::string kProgram = DIRENC_EXECUTABLE;

// The heading of a slot's selector without its trailing blanks, as the
// selector's accessible name.
std::string selectorName(int slotNumber);
// The colours a tab shows at start, in band order.
std::vector<std::string> defaultColours(core::BandScheme scheme);
// The program's two result lines for colours in band order.
std::pair<std::string, std::string> resultLines(core::BandScheme scheme, const std::vector<std::string>& colours);
std::string joined(const std::vector<std::string>& words, const std::string& between);

// Runs a helper (xdotool, xclip) to its end; true on status 0.
bool tool(const std::vector<std::string>& argv, std::string* out = nullptr);

std::vector<windowtest::EnvChange> environmentOf(const testsupport::AtspiSession& session);

// The registry's count of applications on the session's accessibility bus,
// as another client asks it; -1 when it does not answer.
int applicationsRegistered(testsupport::AtspiSession& session);

// A page tab as a screen reader finds it once the program is read, with the
// selectors asked for, by slot number.
struct ReadTab {
    Node page;
    std::map<int, Node> selectors;
    AtspiAccessible* selector(int slotNumber) const { return selectors.at(slotNumber).get(); }
};

class ProgramOnDesktop : public ::testing::Test {
protected:
    // Xvfb, openbox, the shared session and libatspi; the status cleared.
    void SetUp() override;

    // Starts the program with the session's environment plus `extra`, and
    // waits for its window. With `session` another session than the shared one.
    void startProgram(const std::vector<windowtest::EnvChange>& extra = {},
                      testsupport::AtspiSession* session = nullptr);
    // Starts it with the status on and waits until its application is listed.
    void startReadable(const std::vector<windowtest::EnvChange>& extra = {});
    // Starts it readable and finds the page tab `title` and its selectors of
    // `slots`; a fatal failure when any is missing.
    void startReadableOn(const std::string& title, std::initializer_list<int> slots, ReadTab& tab);

    // Passes on what the program wrote to its standard error.
    void TearDown() override;

    // What the program has written to its standard error so far.
    std::string programErrors() const;

    pid_t pid() const { return program_->pid(); }
    bool stillRunning() { return !program_->waitFor(std::chrono::milliseconds(0)).has_value(); }

    // Activates the window and types the keys as a person does.
    void type(const std::vector<std::string>& keys);
    // The same, running this process's events meanwhile: for keys that reach
    // a listener of this process, which must answer while the key waits.
    void typeAnswering(const std::vector<std::string>& keys);

    // Navigation in the tree: `app_` must be set.
    Node frame();
    Node pageTabList();
    Node pageTab(const std::string& title);
    Node selector(AtspiAccessible* page, int slotNumber);
    // The selector's list of entries (role list or menu).
    Node entryList(AtspiAccessible* comboBox);
    // What holds the keyboard focus in the window, if anything.
    Node focused();

    // Waits until `check` holds, pumping events; false at the deadline.
    bool eventually(const std::function<bool()>& check,
                    std::chrono::milliseconds deadline = std::chrono::seconds(10));

    testsupport::AtspiSession* session_ = nullptr;
    std::unique_ptr<windowtest::RunningProcess> program_;
    std::string errorFile_;
    std::string windowId_;
    Node app_;
};

}  // namespace a11ytest
