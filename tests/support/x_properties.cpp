/*
 * Reads window properties through Xlib and copies them into plain C++ types, so that no Xlib
 * memory outlives a call. Each public function opens its own connection and closes it before
 * returning. readWindowProperties takes the older text properties through Xlib's dedicated calls
 * and the _NET_WM ones through readRaw; a property that is absent leaves its field at the default
 * and is not a failure.
 */
#include "tests/support/x_properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {
namespace {

// The whole of a property; format-32 items come as longs, as Xlib hands them.
struct RawProperty {
    // Which container is filled depends on format: 8 fills bytes, 32 fills items, and 16 leaves
    // both empty.
    Atom type = None;
    int format = 0;
    std::vector<unsigned char> bytes;
    std::vector<unsigned long> items;
};

std::optional<RawProperty> readRaw(Display* display, Window window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    // The length is counted in 32-bit units, so 1 << 24 asks for up to 64 MiB in one read. A
    // missing property still returns Success, with type None, hence the second test.
    if (XGetWindowProperty(display, window, atom, 0, 1L << 24, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success || type == None) {
        if (data != nullptr) XFree(data);
        return std::nullopt;
    }
    RawProperty raw;
    raw.type = type;
    raw.format = format;
    if (format == 32) {
        // Xlib stores each format-32 item in a long, which is 8 bytes on 64-bit Linux, so reading
        // the data as 32-bit integers would give wrong values.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        raw.items.assign(longs, longs + count);
    } else if (format == 8) {
        raw.bytes.assign(data, data + count);
    }
    XFree(data);
    return raw;
}

std::string atomName(Display* display, Atom atom) {
    char* name = XGetAtomName(display, atom);
    std::string text = name != nullptr ? name : "";
    if (name != nullptr) XFree(name);
    return text;
}

}  // namespace

unsigned long parentWindow(unsigned long windowId) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    // A failed query and the root window, which has no parent, both end up as 0.
    if (XQueryTree(display, windowId, &root, &parent, &children, &count) == 0) parent = None;
    if (children != nullptr) XFree(children);
    XCloseDisplay(display);
    return parent;
}

bool readWindowProperties(unsigned long windowId, WindowProperties& out, std::string& why) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        why = "cannot open the X display";
        return false;
    }
    const Window window = windowId;
    // Clears what an earlier call left, since the code below assigns only the properties it finds
    // and appends to icons. Callers can therefore poll with the same object.
    out = {};

    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) != 0) {
        out.instance = hint.res_name != nullptr ? hint.res_name : "";
        out.className = hint.res_class != nullptr ? hint.res_class : "";
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
    }

    XTextProperty name{};
    if (XGetWMName(display, window, &name) != 0) {
        out.wmNameType = atomName(display, name.encoding);
        char** list = nullptr;
        int count = 0;
        // A positive result counts characters that could not be converted, so only an exact
        // Success sets the title.
        if (Xutf8TextPropertyToTextList(display, &name, &list, &count) == Success && count >= 1)
            out.title = std::string(list[0]);
        if (list != nullptr) XFreeStringList(list);
        XFree(name.value);
    }
    if (auto raw = readRaw(display, window, "_NET_WM_NAME"))
        out.netWmName.assign(raw->bytes.begin(), raw->bytes.end());

    // Anything but a single CARDINAL leaves pid empty.
    if (auto raw = readRaw(display, window, "_NET_WM_PID"); raw && raw->type == XA_CARDINAL && raw->items.size() == 1)
        out.pid = raw->items[0];

    XTextProperty machine{};
    if (XGetWMClientMachine(display, window, &machine) != 0) {
        // The length comes from nitems, not from a terminating zero.
        out.clientMachine.assign(reinterpret_cast<const char*>(machine.value), machine.nitems);
        XFree(machine.value);
    }

    // _NET_WM_ICON: width, height, then width × height pixels, for each image.
    if (auto raw = readRaw(display, window, "_NET_WM_ICON")) {
        const std::vector<unsigned long>& items = raw->items;
        std::size_t at = 0;
        while (at + 2 <= items.size()) {
            const IconSize size{items[at], items[at + 1]};
            // Recorded before the check, so a truncated image still shows up in the list with its
            // claimed size.
            out.icons.push_back(size);
            const std::size_t pixels = size.width * size.height;
            // The loop condition keeps the subtraction from wrapping. A lone 16 x 16 icon has 258
            // items: 256 pixels against 258 - 0 - 2 = 256 fits, and at moves to 258, the end.
            if (size.width == 0 || size.height == 0 || pixels > items.size() - at - 2) {
                out.iconsWellFormed = false;
                break;
            }
            at += 2 + pixels;
        }
        // Catches a single leftover item, too short for a width and height. An empty property
        // passes, as at and the size are both 0.
        if (at != items.size()) out.iconsWellFormed = false;
    }
    XCloseDisplay(display);
    return true;
}

}  // namespace testsupport
