#pragma once
// Asks a top-level window to close the way a window manager's close control
// does: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent over a
// connection of our own to $DISPLAY. The test server runs no window manager,
// and destroying the window from outside is not what a user does.
// Kept apart from the tests because Xlib's macros clash with GoogleTest.

#include <chrono>
#include <memory>
#include <string>

namespace testsupport {

// `windowId` is the X window that carries WM_PROTOCOLS (Tk's `wm frame`).
bool sendDeleteWindow(unsigned long windowId, std::string& why);

// Asks the next top-level window that is mapped to close, the moment the
// server reports the map: a taskbar's Close pressed as the window appears.
// It watches from a thread and a connection of its own, which are ready once
// the constructor returns.
class CloseOnMap {
public:
    CloseOnMap();
    ~CloseOnMap();
    CloseOnMap(const CloseOnMap&) = delete;
    CloseOnMap& operator=(const CloseOnMap&) = delete;

    // Waits for the request to be sent; false when no window was mapped in time
    // or the display could not be opened.
    bool waitUntilSent(std::chrono::milliseconds limit);

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace testsupport
