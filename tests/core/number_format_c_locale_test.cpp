// The result texts under a C locale with a decimal comma, as on a Turkish
// desktop. POSIX locales: the Linux builds run it.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>

#include "locale_free_texts.h"
#include "tests/support/xvfb_server.h"

extern char** environ;

namespace {

// The C locale, which printf and Tk follow. A Turkish desktop has a decimal
// comma, so tr_TR is tried first. When no such locale is installed, one is
// compiled with localedef into a private directory (LOCPATH), never into
// the system.
class CLocaleWithDecimalComma : public testing::Test {
protected:
    void SetUp() override {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "C";
        for (const char* name : candidates) {
            if (useLocale(name)) return;
        }
        if (compilePrivateLocale()) {
            for (const char* name : candidates) {
                if (useLocale(name)) return;
            }
        }
        const char* why = "no locale with a decimal comma is installed and localedef could not make one"
                          " (the package locales holds its sources)";
        // CI must run it: a missing locale there is a fault of the machine's set-up.
        if (testsupport::runningUnderCi()) FAIL() << why;
        GTEST_SKIP() << why;
    }

    void TearDown() override {
        std::setlocale(LC_ALL, saved_.c_str());
        if (!privateDir_.empty()) {
            unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(privateDir_, ignored);
        }
    }

private:
    static constexpr const char* candidates[] = {"tr_TR.UTF-8", "tr_TR.utf8", "de_DE.UTF-8", "de_DE.utf8",
                                                  "fr_FR.UTF-8", "fr_FR.utf8"};

    static bool useLocale(const char* name) {
        if (std::setlocale(LC_ALL, name) == nullptr) return false;
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        return std::string_view(probe) == "0,5";
    }

    bool compilePrivateLocale() {
        char pattern[] = "/tmp/core-locale-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return false;
        privateDir_ = pattern;
        const std::string target = privateDir_ + "/tr_TR.UTF-8";
        char* const argv[] = {const_cast<char*>("localedef"), const_cast<char*>("-i"), const_cast<char*>("tr_TR"),
                              const_cast<char*>("-f"),       const_cast<char*>("UTF-8"),
                              const_cast<char*>(target.c_str()), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "localedef", &quiet, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0) return false;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) return false;
        }
        // localedef exits 1 on mere warnings, and still writes the locale.
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return false;
        setenv("LOCPATH", privateDir_.c_str(), 1);
        return true;
    }

    std::string saved_;
    std::string privateDir_;
};

TEST_F(CLocaleWithDecimalComma, IsIgnored) { expectLocaleFreeTexts(); }

}  // namespace
