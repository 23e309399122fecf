// msaa_client tree | watch BANDS SLOT:STEPS | menu BANDS SLOT:STEPS | exit
// The program's window read from another process through MSAA, as a
// screen reader reads it:
//   tree: each tab chosen through its page tab's default action, then read
//     whole against a table made from the core (names, roles, values,
//     descriptions; every rectangle lies on the widget Windows finds there,
//     and a hit test there finds the element again); exit status 1 on any
//     difference; it ends on the first tab again;
//   watch: prints "ready", then waits for the value-change WinEvent of the
//     selector SLOT of the BANDS tab after a pick STEPS entries down from its
//     default; what its handler reads must be the new colour and the new
//     result line, as must every description-change handler's; 0 once seen,
//     1 on an old value, 2 after 60 s;
//   menu: prints "ready", then waits for the result lines' menu to open
//     (the menu-popup-start WinEvent of a popup menu, the focus on its menu
//     item "Kopyala"), finds it among the client's children, does the
//     item's default action and waits for the menu to close and leave the
//     tree and for the clipboard to hold the two result lines of the BANDS
//     tab after the picks given; 0 when all held, 1 otherwise;
//   exit: the default action of the push button "Çıkış".
#include <windows.h>
#include <objbase.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour_tables.h"
#include "core/evaluation.h"
#include "tests/windows/screen_reader_client.h"
#include "window/app_settings.h"
#include "window/window_layout.h"

namespace {

using client::defaultColours;
using client::fail;
using client::headingOf;
using client::utf8Of;
using client::wideOf;

// A difference goes to fail and the caller carries on, so one run can report several of them. The
// name given as what leads the message and tells them apart.
void expectEqual(const std::wstring& seen, const std::wstring& expected, const std::string& what) {
    if (seen != expected) fail(what + ": \"" + utf8Of(seen) + "\", expected \"" + utf8Of(expected) + "\"");
}

// An element: an object, and the child id it is asked with.
struct Element {
    // One COM reference, owned by this element: a copy adds its own and the destructor gives it
    // back. Null means that nothing was found.
    IAccessible* object = nullptr;
    // CHILDID_SELF means the object itself. Another id means a simple element, which has no object
    // of its own and is asked through its parent's.
    LONG child = CHILDID_SELF;

    Element() = default;
    // Takes over a reference the caller already holds and adds none. A pointer that is only
    // borrowed needs an AddRef first, or the destructor releases a reference that belongs to
    // someone else.
    Element(IAccessible* o, LONG c) : object(o), child(c) {}
    Element(const Element& other) : object(other.object), child(other.child) {
        if (object != nullptr) object->AddRef();
    }
    // The argument is already a copy with its own reference. After the swap it carries the old
    // object away and releases it on return, which also makes assigning an element to itself
    // harmless.
    Element& operator=(Element other) {
        std::swap(object, other.object);
        std::swap(child, other.child);
        return *this;
    }
    ~Element() {
        if (object != nullptr) object->Release();
    }
    // The reading methods below use the object without a test, so an element that may be empty has
    // to be tested with this first.
    explicit operator bool() const { return object != nullptr; }
    // The id each IAccessible call wants beside the object. A VT_I4 variant owns nothing, so no
    // caller has to clear it.
    VARIANT id() const {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = child;
        return v;
    }
    // One body for the getters that share this signature; readTree also passes
    // get_accDefaultAction. A getter can succeed and still give no string, hence the null test. A
    // failed call, no text and an empty text all come back as an empty string. The BSTR is the
    // caller's, so it is freed once copied.
    std::wstring text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) const {
        BSTR text = nullptr;
        if (FAILED((object->*get)(id(), &text)) || text == nullptr) return {};
        std::wstring out(text, SysStringLen(text));
        SysFreeString(text);
        return out;
    }
    std::wstring name() const { return text(&IAccessible::get_accName); }
    std::wstring value() const { return text(&IAccessible::get_accValue); }
    std::wstring description() const { return text(&IAccessible::get_accDescription); }
    // -1 stands for a failed call or a role that is not a number; it equals no ROLE_SYSTEM
    // constant, so such an element matches no search by role.
    LONG role() const {
        VARIANT v;
        return SUCCEEDED(object->get_accRole(id(), &v)) && v.vt == VT_I4 ? v.lVal : -1;
    }
    // A failed call gives 0, no bit set, so a wait for STATE_SYSTEM_SELECTED simply goes on.
    LONG state() const {
        VARIANT v;
        return SUCCEEDED(object->get_accState(id(), &v)) && v.vt == VT_I4 ? v.lVal : 0;
    }
    RECT location() const {
        LONG x = 0, y = 0, w = 0, h = 0;
        // The call gives a corner and a size in screen coordinates: x 100 and width 50 become left
        // 100 and right 150. S_FALSE counts as a success code but brings no position, so only S_OK
        // is accepted; otherwise the rectangle is all zeros, which checkLocation reports.
        if (object->accLocation(&x, &y, &w, &h, id()) != S_OK) return {};
        return {x, y, x + w, y + h};
    }
};

// Turns a variant from MSAA into an element. An object stands for itself, a number is a child id
// that only has meaning with the parent it came from, and anything else gives an empty element.
// The variant stays the caller's to clear.
Element fromVariant(IAccessible* parent, const VARIANT& v) {
    if (v.vt == VT_DISPATCH && v.pdispVal != nullptr) {
        IAccessible* object = nullptr;
        // QueryInterface returns a new reference, which the element takes over; the variant keeps
        // its own.
        if (FAILED(v.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&object)))) return {};
        return Element(object, CHILDID_SELF);
    }
    if (v.vt == VT_I4) {
        // The parent is borrowed from the caller while the element releases what it holds, so it
        // needs a reference of its own.
        parent->AddRef();
        return Element(parent, v.lVal);
    }
    return {};
}

// The element a WinEvent names, read in its handler as a screen reader reads it.
Element elementOfEvent(HWND hwnd, LONG object, LONG child) {
    IAccessible* accessible = nullptr;
    VARIANT id;
    VariantInit(&id);
    // The system answers with an object and a child id, which together name the element. The
    // object may be the parent of a simple element, so both go through fromVariant.
    if (FAILED(AccessibleObjectFromEvent(hwnd, static_cast<DWORD>(object), static_cast<DWORD>(child), &accessible, &id)))
        return {};
    Element element = fromVariant(accessible, id);
    // Only after fromVariant, which has by then taken whatever reference the element needs.
    accessible->Release();
    VariantClear(&id);
    return element;
}

std::vector<Element> childrenOf(const Element& element) {
    std::vector<Element> out;
    // A simple element shares its parent's object. Asking that object would list the parent's
    // children again, and find would go down the same level without end.
    if (element.child != CHILDID_SELF) return out;
    LONG count = 0;
    if (FAILED(element.object->get_accChildCount(&count)) || count <= 0) return out;
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    LONG got = 0;
    // When fewer children come than were asked for, the call returns S_FALSE, which is no failure;
    // got then says how many entries were filled.
    if (FAILED(AccessibleChildren(element.object, 0, count, children.data(), &got))) return out;
    for (LONG i = 0; i < got; ++i) {
        // A child that cannot be turned into an element stays in the list as an empty one, so
        // callers test each before they read it.
        out.push_back(fromVariant(element.object, children[static_cast<std::size_t>(i)]));
        VariantClear(&children[static_cast<std::size_t>(i)]);
    }
    return out;
}

// Depth first, with each child tested before its own descendants; the first match wins. The
// starting element itself is not tested, and an empty element means no match.
Element find(const Element& from, LONG role, const std::wstring& name) {
    for (const Element& child : childrenOf(from)) {
        if (!child) continue;
        if (child.role() == role && child.name() == name) return child;
        if (Element deeper = find(child, role, name)) return deeper;
    }
    return {};
}

Element clientOf(HWND hwnd) {
    IAccessible* object = nullptr;
    // The reference that comes back passes straight to the element, so there is nothing to release
    // here.
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
        return {};
    return Element(object, CHILDID_SELF);
}

// Tries at once, then every 100 ms, up to 100 times: about ten seconds plus the time the condition
// itself takes. Sleep runs no messages, so a flag that a WinEvent handler sets is waited for with
// pumpUntil instead.
bool eventually(auto condition) {
    for (int i = 0; i < 100; ++i) {
        if (condition()) return true;
        Sleep(100);
    }
    return false;
}

// The name expected of the strip's graphic: the colours in the order of slotsOf, with ", " between
// them and none at the ends.
std::wstring stripNameOf(core::BandScheme scheme, const core::SlotColours& colours) {
    std::string name;
    for (const core::BandSlot& slot : core::slotsOf(scheme)) {
        if (!name.empty()) name += ", ";
        name += colours.get(slot.number);
    }
    return wideOf(name);
}

// The element's rectangle is that of the widget Windows finds under its
// middle (a tab's heading lies inside its notebook's), and the client's hit
// test there finds the element again.
void checkLocation(const Element& root, const Element& element, bool ownWindow, const std::string& what) {
    const RECT r = element.location();
    if (r.right <= r.left || r.bottom <= r.top) {
        fail(what + ": no rectangle");
        return;
    }
    // For edges 100 and 200 the middle is 150. The same point serves the window lookup and the hit
    // test.
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const HWND under = WindowFromPoint(middle);
    RECT widget{};
    if (under == nullptr || !GetWindowRect(under, &widget)) {
        fail(what + ": no window under its middle");
        return;
    }
    const bool same = EqualRect(&widget, &r) != 0;
    const bool inside = r.left >= widget.left && r.top >= widget.top && r.right <= widget.right && r.bottom <= widget.bottom;
    // With ownWindow the rectangle must equal the widget's on all four sides. Without it the
    // rectangle only has to lie inside, and touching edges count as inside. A mismatch is reported
    // and the hit test still runs.
    if (ownWindow ? !same : !inside) {
        char text[200];
        std::snprintf(text, sizeof text, ": rectangle %ld,%ld-%ld,%ld, widget %ld,%ld-%ld,%ld", r.left, r.top, r.right,
                      r.bottom, widget.left, widget.top, widget.right, widget.bottom);
        fail(what + text);
    }
    VARIANT hit;
    VariantInit(&hit);
    // S_FALSE means that no element is at the point, so a plain success test would not do.
    if (root.object->accHitTest(middle.x, middle.y, &hit) != S_OK) {
        fail(what + ": the hit test at its middle found nothing");
        return;
    }
    const Element found = fromVariant(root.object, hit);
    VariantClear(&hit);
    // Compared by role and name, not by pointer: MSAA may hand out different objects for one and
    // the same element.
    if (!found || found.role() != element.role() || found.name() != element.name())
        fail(what + ": the hit test at its middle found \"" + (found ? utf8Of(found.name()) : "") + "\"");
}

// Most differences are only reported, and the reading goes on. It stops early where nothing below
// could be read: without a client object or without a page tab list.
int readTree(HWND hwnd) {
    const Element root = clientOf(hwnd);
    if (!root) {
        fail("no IAccessible for the window's client");
        return 1;
    }
    expectEqual(root.name(), wideOf(window::kWindowTitle), "the client's name");
    if (root.role() != ROLE_SYSTEM_CLIENT) fail("the client's role is " + std::to_string(root.role()));
    // The model's elements only: Tk's own child windows are not among them.
    const std::vector<Element> top = childrenOf(root);
    for (const Element& child : top)
        if (!child || child.role() == ROLE_SYSTEM_WINDOW || child.role() == ROLE_SYSTEM_CLIENT)
            fail("a window among the client's children");
    const Element exit = find(root, ROLE_SYSTEM_PUSHBUTTON, wideOf(window::kExitEvent));
    const Element link = find(root, ROLE_SYSTEM_PUSHBUTTON, wideOf(app::kWebAddress));
    if (!exit) fail("no push button \"Çıkış\"");
    if (!link) fail("no push button for the web address");
    if (exit) {
        expectEqual(exit.text(&IAccessible::get_accDefaultAction), L"Press", "Çıkış's default action");
        checkLocation(root, exit, true, "Çıkış");
    }
    if (!find(root, ROLE_SYSTEM_STATICTEXT, wideOf(app::kMakerName))) fail("no text with the maker's name");

    // The focused window Tk keeps inside the frame answers with the same client.
    GUITHREADINFO thread{};
    // GetGUIThreadInfo fails unless the structure's size is set beforehand.
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &thread) && thread.hwndFocus != nullptr &&
        thread.hwndFocus != hwnd) {
        // Two client objects cannot be told to be the same by their pointers, so the name and the
        // number of children are compared.
        const Element focused = clientOf(thread.hwndFocus);
        if (!focused || focused.name() != root.name() || childrenOf(focused).size() != top.size())
            fail("the window with the keyboard focus answers with another client");
    }

    // Looks only at the client's direct children, so a page tab list nested deeper does not count.
    const Element tabs = [&] {
        for (const Element& child : top)
            if (child && child.role() == ROLE_SYSTEM_PAGETABLIST) return child;
        return Element{};
    }();
    if (!tabs) {
        fail("no page tab list");
        return 1;
    }
    for (const window::TabKeys& keys : window::kTabKeys) {
        const std::wstring title = wideOf(keys.title);
        const std::string where(keys.title);
        const Element tab = find(tabs, ROLE_SYSTEM_PAGETAB, title);
        if (!tab) {
            fail("no page tab " + where);
            continue;
        }
        // A failed action is reported, but the state is still awaited, so the output also shows
        // whether the tab was chosen.
        if (tab.object->accDoDefaultAction(tab.id()) != S_OK) fail(where + ": the default action failed");
        // The program may select the tab after the call has returned, so the state is asked again
        // until the bit appears. A tab that stays unselected is skipped, as its page would not be
        // the one on screen.
        if (!eventually([&] { return (tab.state() & STATE_SYSTEM_SELECTED) != 0; })) {
            fail(where + ": not selected after its default action");
            continue;
        }
        // Read once the page has been drawn, as a user would find it.
        Sleep(300);
        checkLocation(root, tab, false, where + " heading");
        // What the page should show is worked out by the core from the default colours, not taken
        // from the window.
        const core::SlotColours colours = defaultColours(keys.scheme);
        const core::ResultLines lines = core::evaluateBands(keys.scheme, colours).lines;
        for (const core::BandSlot& slot : core::slotsOf(keys.scheme)) {
            const std::wstring name = headingOf(slot.number);
            const std::string what = where + " " + utf8Of(name);
            const Element box = find(tab, ROLE_SYSTEM_COMBOBOX, name);
            if (!box) {
                fail(what + ": no combo box");
                continue;
            }
            expectEqual(box.value(), wideOf(colours.get(slot.number)), what + " value");
            // Each selector's description is expected to carry the first result line, so a change
            // in any one colour concerns the descriptions of them all.
            expectEqual(box.description(), wideOf(lines.deger1), what + " description");
            // Only these two bits are looked at, and the result must be the collapsed bit alone.
            // Collapsed and visible gives 0x400 and passes; collapsed but invisible gives 0x8400
            // and fails, as does 0 for a list that is open.
            if ((box.state() & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_COLLAPSED)) != STATE_SYSTEM_COLLAPSED)
                fail(what + ": not a visible, collapsed combo box");
            checkLocation(root, box, true, what);
            // The heading has the same name as its combo box, so the role is what tells them
            // apart.
            const Element heading = find(tab, ROLE_SYSTEM_STATICTEXT, name);
            if (!heading) fail(what + ": no heading");
        }
        for (const std::string& line : {lines.deger1, lines.deger2}) {
            const Element text = find(tab, ROLE_SYSTEM_STATICTEXT, wideOf(line));
            if (!text) {
                fail(where + ": no text \"" + line + "\"");
                continue;
            }
            checkLocation(root, text, true, where + " \"" + line + "\"");
        }
        // The strip is looked up by its expected name, so a strip that shows other colours is
        // reported as missing.
        const Element strip = find(tab, ROLE_SYSTEM_GRAPHIC, stripNameOf(keys.scheme, colours));
        if (!strip) {
            fail(where + ": no graphic named " + utf8Of(stripNameOf(keys.scheme, colours)));
        } else {
            checkLocation(root, strip, true, where + " strip");
        }
        // The other tabs' pages are not on screen.
        for (const window::TabKeys& other : window::kTabKeys) {
            if (other.title == keys.title) continue;
            const Element page = find(tabs, ROLE_SYSTEM_PAGETAB, wideOf(other.title));
            for (const Element& element : childrenOf(page))
                if (element && (element.state() & STATE_SYSTEM_INVISIBLE) == 0)
                    fail(where + ": an element of " + std::string(other.title) + " is not invisible");
        }
        std::printf("read %s\n", where.c_str());
    }
    // Back on the first tab, where the keyboard's focus was left.
    if (const Element first = find(tabs, ROLE_SYSTEM_PAGETAB, wideOf(window::kTabKeys[0].title))) {
        first.object->accDoDefaultAction(first.id());
        if (!eventually([&] { return (first.state() & STATE_SYSTEM_SELECTED) != 0; })) fail("the first tab is not chosen again");
    }
    // Takes in every failure reported on the way, including those after which the reading went on.
    return client::failures() == 0 ? 0 : 1;
}

// The pick a watch waits for.
struct Pick {
    // The heading of the selector moved last, which is how the handler recognises it.
    std::wstring selector;
    std::wstring colour;
    std::wstring line;
    // Set once a value change of that selector was read with both the new colour and the new line.
    bool seen = false;
    // Counts the events whose handler read something other than the expected texts. One is enough
    // to end the wait and fail the watch.
    int stale = 0;
};
// Global because a WinEvent handler gets no pointer from whoever set the hook. It is filled before
// the hook is set. The handler runs on the same thread, inside its message loop, so no lock is
// needed.
Pick thePick;

// Reads the element while the event is being handled, so an event sent before the program's new
// state can be read shows up as stale.
void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    const Element element = elementOfEvent(hwnd, object, child);
    if (!element || element.role() != ROLE_SYSTEM_COMBOBOX) return;
    const std::wstring name = element.name();
    const std::wstring value = element.value();
    const std::wstring description = element.description();
    std::printf("%s %s: %s, %s\n", event == EVENT_OBJECT_VALUECHANGE ? "value" : "description", utf8Of(name).c_str(),
                utf8Of(value).c_str(), utf8Of(description).c_str());
    std::fflush(stdout);
    // Value changes of other selectors are printed but not judged. A description change is held to
    // the new line whichever combo box it comes from.
    if (event == EVENT_OBJECT_VALUECHANGE && name == thePick.selector) {
        if (value == thePick.colour && description == thePick.line) {
            thePick.seen = true;
        } else {
            ++thePick.stale;
        }
    } else if (event == EVENT_OBJECT_DESCRIPTIONCHANGE && description != thePick.line) {
        ++thePick.stale;
    }
}

int watch(HWND hwnd, int bands, const std::vector<std::string>& moves) {
    // Any count other than 4 or 5 is taken as six bands.
    const core::BandScheme scheme = bands == 4 ? core::BandScheme::Bands4
                                    : bands == 5 ? core::BandScheme::Bands5
                                                 : core::BandScheme::Bands6;
    core::SlotColours colours = defaultColours(scheme);
    int moved = 0;
    for (const std::string& move : moves) {
        // For "3:2", atoi stops at the colon and gives slot 3; the text after the colon gives 2
        // steps.
        const int slot = std::atoi(move.c_str());
        const int steps = std::atoi(move.substr(move.find(':') + 1).c_str());
        const core::ChoiceList& list = core::choiceList(slot);
        // Steps count from the default entry, not from the top: with the default at index 4, 2
        // steps give index 6. The sum has to stay within the list.
        colours.set(slot, list.entries[list.defaultIndex + static_cast<std::size_t>(steps)]);
        // With several moves the last one names the selector to wait for; the earlier ones only
        // shape the expected result line.
        moved = slot;
    }
    thePick.selector = headingOf(moved);
    thePick.colour = wideOf(colours.get(moved));
    thePick.line = wideOf(core::evaluateBands(scheme, colours).lines.deger1);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    // The two constants are neighbours, so the range covers just these two events. Out of context
    // means that the handler is called in this process, while this thread fetches messages.
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                               onEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    if (hook == nullptr) {
        fail("SetWinEventHook failed");
        return 1;
    }
    // Printed only once the hook is set, so a test that waits for it cannot make its pick too
    // early. The flush matters because output to a pipe is buffered.
    std::printf("ready\n");
    std::fflush(stdout);
    const ULONGLONG end = GetTickCount64() + 60000;
    // GetMessageW blocks until something arrives. The timer wakes it every 100 ms, so both loops
    // below look at their deadlines even when no event comes.
    SetTimer(nullptr, 0, 100, nullptr);
    MSG message;
    while (!thePick.seen && thePick.stale == 0 && GetTickCount64() < end && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    // Description changes that follow the value's are read too.
    const ULONGLONG settle = GetTickCount64() + 1000;
    while (thePick.stale == 0 && GetTickCount64() < settle && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    UnhookWinEvent(hook);
    // Checked before seen: a stale read during the settling second fails the watch even if the
    // right value change has been read.
    if (thePick.stale != 0) {
        fail("an event's handler read the old colour or result");
        return 1;
    }
    if (!thePick.seen) {
        fail("no value change of " + utf8Of(thePick.selector) + " to " + utf8Of(thePick.colour));
        return 2;
    }
    std::printf("picked\n");
    return 0;
}

// What a menu watch has seen.
struct MenuSeen {
    bool opened = false;
    bool itemFocused = false;
    bool closed = false;
};
MenuSeen theMenu;

void CALLBACK onMenuEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    // Handled before any element is read, since the end of a menu needs none.
    if (event == EVENT_SYSTEM_MENUPOPUPEND) {
        // Counts only after a popup start has been seen, so the end of some earlier menu is not
        // taken for this one's.
        theMenu.closed = theMenu.opened;
        return;
    }
    const Element element = elementOfEvent(hwnd, object, child);
    if (!element) return;
    const LONG role = element.role();
    std::printf("%s: role %ld \"%s\"\n", event == EVENT_SYSTEM_MENUPOPUPSTART ? "menu start" : "focus", role,
                utf8Of(element.name()).c_str());
    std::fflush(stdout);
    // Each by itself: a handler's own calls let the next event's handler run
    // inside it, so the two may be seen in either order.
    if (event == EVENT_SYSTEM_MENUPOPUPSTART && role == ROLE_SYSTEM_MENUPOPUP) theMenu.opened = true;
    if (event == EVENT_OBJECT_FOCUS && role == ROLE_SYSTEM_MENUITEM && element.name() == wideOf(window::kCopyCaption))
        theMenu.itemFocused = true;
}

// The clipboard's text, line ends as "\n".
std::wstring clipboardText() {
    std::wstring text;
    // Another process may hold the clipboard. The text is then empty, and the caller's repeated
    // tries cover it.
    if (!OpenClipboard(nullptr)) return text;
    // The handle stays the clipboard's: it is locked and unlocked but not freed, and it is read
    // before the clipboard is closed.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            for (const wchar_t* c = chars; *c != L'\0'; ++c)
                if (*c != L'\r') text.push_back(*c);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Runs this thread's messages (the hook's events) until `done` holds.
bool pumpUntil(auto done, ULONGLONG milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    // Wakes GetMessageW every 100 ms so that the condition and the deadline are looked at even
    // when no event arrives.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, nullptr);
    MSG message;
    while (!done() && GetTickCount64() < end && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    KillTimer(nullptr, timer);
    // Asked once more, so a condition that came true with the last message before the deadline
    // still counts.
    return done();
}

Element openMenuOf(const Element& root) {
    // A popup menu is looked for only among the client's direct children, so one found deeper in
    // the tree would not count as open.
    for (const Element& child : childrenOf(root))
        if (child && child.role() == ROLE_SYSTEM_MENUPOPUP) return child;
    return {};
}

int useMenu(HWND hwnd, int bands, const std::vector<std::string>& moves) {
    const core::BandScheme scheme = bands == 4 ? core::BandScheme::Bands4
                                    : bands == 5 ? core::BandScheme::Bands5
                                                 : core::BandScheme::Bands6;
    core::SlotColours colours = defaultColours(scheme);
    for (const std::string& move : moves) {
        const int slot = std::atoi(move.c_str());
        const int steps = std::atoi(move.substr(move.find(':') + 1).c_str());
        const core::ChoiceList& list = core::choiceList(slot);
        colours.set(slot, list.entries[list.defaultIndex + static_cast<std::size_t>(steps)]);
    }
    const core::Evaluation result = core::evaluateBands(scheme, colours);
    // One line end between the two lines and none after the second; a trailing line end on the
    // clipboard would be a difference.
    const std::wstring expected = wideOf(result.lines.deger1) + L"\n" + wideOf(result.lines.deger2);
    if (OpenClipboard(nullptr)) {
        // Emptied before the menu is used, so that the same lines left from an earlier copy cannot
        // pass for this one's.
        EmptyClipboard();
        CloseClipboard();
    }
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    const HWINEVENTHOOK menuHook = SetWinEventHook(EVENT_SYSTEM_MENUPOPUPSTART, EVENT_SYSTEM_MENUPOPUPEND, nullptr,
                                                   onMenuEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    // A hook takes one unbroken range of events, and focus lies far from the menu events. A second
    // hook avoids receiving everything in between.
    const HWINEVENTHOOK focusHook =
        SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, onMenuEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    if (menuHook == nullptr || focusHook == nullptr) {
        fail("SetWinEventHook failed");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Both flags are needed, in whichever order they come. If the time runs out, the opened flag
    // decides which of the two messages is given.
    if (!pumpUntil([] { return theMenu.opened && theMenu.itemFocused; }, 60000)) {
        fail(theMenu.opened ? "the menu item \"Kopyala\" did not take the focus" : "no popup menu opened");
    } else {
        const Element root = clientOf(hwnd);
        // An empty element is handed on from step to step, so the one test of item below covers a
        // missing client, menu or item.
        const Element menu = root ? openMenuOf(root) : Element{};
        const Element item = menu ? find(menu, ROLE_SYSTEM_MENUITEM, wideOf(window::kCopyCaption)) : Element{};
        if (!item) {
            fail("no menu item \"Kopyala\" in a popup menu of the client");
        } else if ((item.state() & STATE_SYSTEM_INVISIBLE) != 0) {
            fail("the open menu's item is not on screen");
        } else if (const HRESULT hr = item.object->accDoDefaultAction(item.id()); hr != S_OK) {
            fail("the menu item's default action failed");
        } else {
            // The closed flag is set by the hook's handler, so this wait has to run messages. The
            // two waits after it ask the tree and the clipboard directly and can simply poll.
            if (!pumpUntil([] { return theMenu.closed; }, 10000)) fail("the menu did not close after its item's action");
            if (!eventually([&] { return !openMenuOf(root); })) fail("the closed menu is still in the tree");
            if (!eventually([&] { return clipboardText() == expected; }))
                fail("the clipboard holds \"" + utf8Of(clipboardText()) + "\", expected \"" + utf8Of(expected) + "\"");
        }
    }
    UnhookWinEvent(menuHook);
    UnhookWinEvent(focusHook);
    if (client::failures() == 0) std::printf("copied\n");
    return client::failures() == 0 ? 0 : 1;
}

int press(HWND hwnd, const std::wstring& name) {
    const Element root = clientOf(hwnd);
    // An unreadable client and a missing button both end in an empty element and get the same
    // message.
    const Element button = root ? find(root, ROLE_SYSTEM_PUSHBUTTON, name) : Element{};
    if (!button) {
        fail("no push button \"" + utf8Of(name) + "\"");
        return 1;
    }
    const HRESULT hr = button.object->accDoDefaultAction(button.id());
    if (hr != S_OK) {
        char text[64];
        std::snprintf(text, sizeof text, "accDoDefaultAction: 0x%08lx", static_cast<unsigned long>(hr));
        fail(text);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: msaa_client tree | watch BANDS SLOT:STEPS... | menu BANDS SLOT:STEPS... | exit\n", stderr);
        return 2;
    }
    // Declared before any accessible object is asked for. The elements are locals of the functions
    // called below, so they have released their objects before this goes out of scope.
    const client::ComSession com;
    const HWND hwnd = client::findProgramWindow();
    if (hwnd == nullptr) return 1;
    const std::string command = argv[1];
    // Stays 2, the status for misuse, when the command is unknown or has too few arguments.
    int status = 2;
    if (command == "tree") {
        status = readTree(hwnd);
    } else if (command == "watch" && argc >= 4) {
        // At least one move is required, since the last move names the selector to watch; all
        // arguments from the fourth on are moves.
        status = watch(hwnd, std::atoi(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
    } else if (command == "menu" && argc >= 4) {
        status = useMenu(hwnd, std::atoi(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
    } else if (command == "exit") {
        status = press(hwnd, wideOf(window::kExitEvent));
    }
    return status;
}
