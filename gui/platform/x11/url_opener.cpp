#include "gui/platform/url_opener.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gui::platform {

bool openUrl(std::string_view url) {
    // Everything the child needs is made before fork: after it, only the
    // spawn and _exit run in the child.
    const std::string address(url);
    char opener[] = "xdg-open";
    char* const argv[] = {opener, const_cast<char*>(address.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    bool ready = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                 posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
                 posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0;
    if (!ready) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }

    // Double fork: the short-lived child starts the opener and exits at once;
    // we reap the child, and init adopts and reaps the opener.
    const pid_t child = fork();
    if (child == 0) {
        pid_t opened = 0;
        const int rc = posix_spawnp(&opened, opener, &actions, nullptr, argv, environ);
        _exit(rc == 0 ? 0 : 1);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (child < 0) return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace gui::platform
