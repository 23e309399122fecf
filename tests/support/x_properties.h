#pragma once
// A window's properties as another X client reads them, through a connection
// of its own to $DISPLAY. Kept apart from the tests because Xlib's macros
// clash with GoogleTest.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct IconSize {
    unsigned long width = 0;
    unsigned long height = 0;
    friend bool operator==(const IconSize&, const IconSize&) = default;
};

struct WindowProperties {
    std::string instance;             // WM_CLASS, first string
    std::string className;            // WM_CLASS, second string
    std::string wmNameType;           // "STRING", "COMPOUND_TEXT", "UTF8_STRING", ...
    std::optional<std::string> title; // WM_NAME decoded to UTF-8 by Xlib; empty if it cannot be
    std::string netWmName;            // _NET_WM_NAME, UTF-8
    std::optional<unsigned long> pid; // _NET_WM_PID
    std::string clientMachine;        // WM_CLIENT_MACHINE
    std::vector<IconSize> icons;      // the images in _NET_WM_ICON, in order
    bool iconsWellFormed = true;      // every image's pixels lie inside the property
};

// The window's parent (Tk's wrapper, for a toplevel's own window); 0 when unknown.
unsigned long parentWindow(unsigned long windowId);

// False with the reason in `why` when the display cannot be opened.
bool readWindowProperties(unsigned long windowId, WindowProperties& out, std::string& why);

}  // namespace testsupport
