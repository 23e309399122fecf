// The opener gets the address as exactly one argument, never through a
// shell, and leaves no zombie however often it is called. A stand-in
// xdg-open, alone on PATH, records each call's arguments in a file of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "gui/web_address.h"

namespace {

namespace fs = std::filesystem;

class GuiUrlOpener : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tkrows-opener-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "calls");
        const fs::path script = root_ / "bin" / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\0' \"$#\" \"$@\" > \"$TKROWS_CALLS/$$.tmp\"\n"
                                 "/bin/mv \"$TKROWS_CALLS/$$.tmp\" \"$TKROWS_CALLS/$$\"\n";
        fs::permissions(script, fs::perms::owner_all);
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (root_ / "bin").c_str(), 1);
        setenv("TKROWS_CALLS", (root_ / "calls").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Finished calls' argument lists (count first), once `count` are there.
    std::vector<std::vector<std::string>> waitForCalls(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::vector<std::string>> calls;
        while (std::chrono::steady_clock::now() < deadline) {
            calls.clear();
            for (const auto& entry : fs::directory_iterator(root_ / "calls")) {
                if (entry.path().extension() == ".tmp") continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::vector<std::string> words;
                for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
                calls.push_back(words);
            }
            if (calls.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // an outside process
        }
        return calls;
    }

    fs::path root_;
    std::string savedPath_;
};

// Children of this process that have exited but were never reaped.
int zombieChildren() {
    int zombies = 0;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self && state == "Z") ++zombies;
    }
    return zombies;
}

TEST_F(GuiUrlOpener, AddressArrivesAsOneUntouchedArgument) {
    // Were the address ever given to a shell, the command substitution in its
    // first word would run before the opener starts: by full path, since the
    // stand-in PATH holds nothing else.
    const std::string touch = "/usr/bin/touch " + (root_ / "injected").string();
    const std::string address = "https://example.org/$(" + touch + ")/a b?x=1&y=2;" + touch +
                                " `id` 'q' \"d\" | > * \\ ğ";
    ASSERT_TRUE(gui::openUrl(address));
    const auto calls = waitForCalls(1);
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"1", address}));
    EXPECT_FALSE(fs::exists(root_ / "injected"));
}

TEST_F(GuiUrlOpener, FiftyCallsLeaveNoZombie) {
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(gui::openUrl("http://www.example.org/" + std::to_string(i)));
    EXPECT_EQ(zombieChildren(), 0);
    EXPECT_EQ(waitForCalls(50).size(), 50U);
    EXPECT_EQ(zombieChildren(), 0);
}

TEST_F(GuiUrlOpener, MissingOpenerReturnsFalse) {
    fs::create_directories(root_ / "empty");
    setenv("PATH", (root_ / "empty").c_str(), 1);
    EXPECT_FALSE(gui::openUrl("http://www.example.org"));
    EXPECT_FALSE(gui::openUrl(""));
    EXPECT_EQ(zombieChildren(), 0);
}

}  // namespace
