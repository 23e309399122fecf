#include "tests/support/mute_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace testsupport {

MuteSocket::MuteSocket() {
    char tmpl[] = "/tmp/direnc-mute-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        failure_ = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    dir_ = tmpl;
    const std::string path = dir_ + "/bus";
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, path.c_str(), sizeof where.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A backlog room for every client a test makes: none is ever accepted.
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 || listen(fd, 64) != 0) {
        failure_ = "cannot listen on " + path + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return;
    }
    fd_ = fd;
}

MuteSocket::~MuteSocket() {
    if (fd_ >= 0) close(fd_);
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

}  // namespace testsupport
