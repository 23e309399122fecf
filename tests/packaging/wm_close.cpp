// wm_close WINDOW-ID: closes a top-level window as its close control would,
// for the shell tests of the installed program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/wm_close.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wm_close WINDOW-ID\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || id == 0) {
        std::fprintf(stderr, "wm_close: not a window id: %s\n", argv[1]);
        return 2;
    }
    std::string why;
    if (!testsupport::sendDeleteWindow(id, why)) {
        std::fprintf(stderr, "wm_close: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
