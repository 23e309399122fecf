// Measures how long a program takes from exec to its window being mapped and
// showing a given colour, then ends the program.
//
//   startup_probe TITLE RRGGBB PROGRAM [ARGS...]
//
// Prints the milliseconds on standard output. Exit status 1 when the window did
// not show within 20 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// By _NET_WM_NAME, UTF-8 in every Tk: WM_NAME holds the title in Latin-1 in
// our program but as raw UTF-8 in a plain wish.
bool titled(Display* display, Window window, const char* title) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* name = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &name) != Success || name == nullptr)
        return false;
    const bool same = format == 8 && std::string(reinterpret_cast<const char*>(name), count) == title;
    XFree(name);
    return same;
}

bool shows(Display* display, Window window, unsigned long rgb) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool found = false;
    for (int y = 0; y < image->height && !found; y += 2) {
        for (int x = 0; x < image->width && !found; x += 2) {
            found = (XGetPixel(image, x, y) & 0xffffff) == rgb;
        }
    }
    XDestroyImage(image);
    return found;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE RRGGBB PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const char* title = argv[1];
    const unsigned long rgb = std::strtoul(argv[2], nullptr, 16);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);  // windows may vanish while we look at them
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[3], nullptr, nullptr, &argv[3], environ) != 0) {
        std::perror("spawn");
        return 2;
    }

    Window mapped = 0;
    bool done = false;
    const auto deadline = start + std::chrono::seconds(20);
    while (!done && Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && mapped == 0 && titled(display, event.xmap.window, title)) {
                mapped = event.xmap.window;
            }
        }
        if (mapped != 0 && shows(display, mapped, rgb)) {
            done = true;
            break;
        }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, 1);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    XCloseDisplay(display);
    if (!done) {
        std::fprintf(stderr, "no window titled \"%s\" showing #%06lx\n", title, rgb);
        return 1;
    }
    std::printf("%.1f\n", ms);
    return 0;
}
