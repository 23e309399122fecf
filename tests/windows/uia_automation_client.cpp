// uia_automation_client tree | focus SLOT
// The program's window read from another process through UI Automation's
// COM client (IUIAutomation), as a screen reader on Windows reads it; Wine
// has it from 10 on (8.0 answers CoCreateInstance with "class not
// registered"):
//   tree: each tab chosen, then the window's element (ElementFromHandle)
//     walked with a raw-view tree walker, its properties read with
//     GetCurrentPropertyValueEx: names, control types and descriptions
//     against the table shared with uia_client (uia_tree.cpp); every element
//     of the chosen tab on screen, with a rectangle that lies on the widget
//     Windows finds under its middle; the other tabs' elements off screen;
//     exit status 1 on any difference, ending on the first tab again;
//   focus SLOT: prints "ready", then waits (60 s) for a focus-changed event
//     whose sender is the combo box of selector SLOT on the first tab, read
//     in the handler; 0 once seen, 1 otherwise.
// Where this Wine answers E_NOTIMPL (Wine 10: values, patterns,
// ElementFromPoint), the client says so and checks that part through MSAA
// (msaa_client, tabs chosen by their default action) instead; where it
// answers, the answer is checked: the selectors' values are their default
// colours, a tab is chosen by its SelectionItem pattern, the element at a
// selector's middle is that selector.
#include <windows.h>
#include <objbase.h>
#include <oleacc.h>

#include <atomic>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/colour_tables.h"
#include "gui/platform/win32/uia_declarations.h"
#include "tests/windows/screen_reader_client.h"
#include "tests/windows/uia_automation.h"
#include "tests/windows/uia_tree.h"
#include "window/window_layout.h"

namespace {

namespace uia = gui::platform::win32::uia;
using client::fail;
using client::UiaNode;
using client::utf8Of;
using client::wideOf;

std::string hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
    return text;
}

// Said once per part: what this Wine does not implement, so is not checked here.
void notImplemented(const std::string& what) {
    static std::vector<std::string> said;
    for (const std::string& s : said)
        if (s == what) return;
    said.push_back(what);
    std::printf("not implemented by this Wine (E_NOTIMPL), left to MSAA: %s\n", what.c_str());
    std::fflush(stdout);
}

// An owned COM pointer: released once.
template <class T>
struct Com {
    T* p = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p != nullptr) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

std::wstring text(IUIAutomationElement* element, PROPERTYID id) {
    VARIANT v;
    VariantInit(&v);
    std::wstring out;
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(id, FALSE, &v)) && v.vt == VT_BSTR && v.bstrVal != nullptr)
        out.assign(v.bstrVal, SysStringLen(v.bstrVal));
    VariantClear(&v);
    return out;
}

LONG controlType(IUIAutomationElement* element) {
    VARIANT v;
    VariantInit(&v);
    LONG out = 0;
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(UIA_ControlTypePropertyId, FALSE, &v)) && v.vt == VT_I4) out = v.lVal;
    VariantClear(&v);
    return out;
}

// Screen coordinates, left, top, width and height as doubles.
std::optional<RECT> rectangle(IUIAutomationElement* element) {
    VARIANT v;
    VariantInit(&v);
    std::optional<RECT> out;
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(UIA_BoundingRectanglePropertyId, FALSE, &v)) &&
        v.vt == (VT_ARRAY | VT_R8) && v.parray != nullptr) {
        double* d = nullptr;
        LONG low = 0, high = -1;
        SafeArrayGetLBound(v.parray, 1, &low);
        SafeArrayGetUBound(v.parray, 1, &high);
        if (high - low + 1 == 4 && SUCCEEDED(SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&d)))) {
            out = RECT{LONG(d[0]), LONG(d[1]), LONG(d[0] + d[2]), LONG(d[1] + d[3])};
            SafeArrayUnaccessData(v.parray);
        }
    }
    VariantClear(&v);
    return out;
}

std::optional<bool> offscreen(IUIAutomationElement* element) {
    VARIANT v;
    VariantInit(&v);
    std::optional<bool> out;
    if (SUCCEEDED(element->GetCurrentPropertyValueEx(UIA_IsOffscreenPropertyId, FALSE, &v)) && v.vt == VT_BOOL)
        out = v.boolVal != VARIANT_FALSE;
    VariantClear(&v);
    return out;
}

UiaNode read(IUIAutomationTreeWalker* walker, IUIAutomationElement* element, int depth) {
    UiaNode node;
    node.name = text(element, UIA_NamePropertyId);
    node.controlType = controlType(element);
    node.helpText = text(element, UIA_HelpTextPropertyId);
    node.fullDescription = text(element, UIA_FullDescriptionPropertyId);
    node.rect = rectangle(element);
    node.offscreen = offscreen(element);
    if (node.controlType == uia::kComboBox) {
        VARIANT v;
        VariantInit(&v);
        const HRESULT hr = element->GetCurrentPropertyValueEx(UIA_ValueValuePropertyId, FALSE, &v);
        if (hr == E_NOTIMPL) {
            notImplemented("a combo box's ValueValue property");
        } else if (SUCCEEDED(hr) && v.vt == VT_BSTR && v.bstrVal != nullptr) {
            node.value = std::wstring(v.bstrVal, SysStringLen(v.bstrVal));
        } else {
            std::string what = utf8Of(node.name);
            what += ": ValueValue gave " + hex(hr) + ", type " + std::to_string(v.vt);
            fail(what);
        }
        VariantClear(&v);
    }
    if (depth == 0) return node;
    IUIAutomationElement* child = nullptr;
    if (const HRESULT hr = walker->GetFirstChildElement(element, &child); FAILED(hr))
        fail("GetFirstChildElement: " + hex(hr));
    while (child != nullptr && node.children.size() <= 200) {  // never a loop
        node.children.push_back(read(walker, child, depth - 1));
        IUIAutomationElement* next = nullptr;
        if (const HRESULT hr = walker->GetNextSiblingElement(child, &next); FAILED(hr))
            fail("GetNextSiblingElement: " + hex(hr));
        child->Release();
        child = next;
    }
    if (child != nullptr) child->Release();
    return node;
}

// The element's rectangle is that of the widget Windows finds under its
// middle (a tab's heading lies inside its notebook's, a selector's heading
// inside its frame's).
void checkRectangle(const UiaNode& node, bool ownWindow, const std::string& what) {
    if (!node.rect || node.rect->right <= node.rect->left || node.rect->bottom <= node.rect->top) {
        fail(what + ": no rectangle");
        return;
    }
    const RECT r = *node.rect;
    const HWND under = WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    RECT widget{};
    if (under == nullptr || !GetWindowRect(under, &widget)) {
        fail(what + ": no window under its middle");
        return;
    }
    const bool same = EqualRect(&widget, &r) != 0;
    const bool inside = r.left >= widget.left && r.top >= widget.top && r.right <= widget.right && r.bottom <= widget.bottom;
    if (ownWindow ? !same : !inside) {
        char line[200];
        std::snprintf(line, sizeof line, ": rectangle %ld,%ld-%ld,%ld, widget %ld,%ld-%ld,%ld", r.left, r.top, r.right,
                      r.bottom, widget.left, widget.top, widget.right, widget.bottom);
        fail(what + line);
    }
}

// The first element to `depth` levels below `from` of that control type and
// name; nullptr when none.
IUIAutomationElement* findElement(IUIAutomationTreeWalker* walker, IUIAutomationElement* from, LONG type,
                                  const std::wstring& name, int depth) {
    if (depth == 0) return nullptr;
    IUIAutomationElement* child = nullptr;
    walker->GetFirstChildElement(from, &child);
    while (child != nullptr) {
        if (controlType(child) == type && text(child, UIA_NamePropertyId) == name) return child;
        if (IUIAutomationElement* deeper = findElement(walker, child, type, name, depth - 1)) {
            child->Release();
            return deeper;
        }
        IUIAutomationElement* next = nullptr;
        walker->GetNextSiblingElement(child, &next);
        child->Release();
        child = next;
    }
    return nullptr;
}

// A tab chosen through its SelectionItem pattern, or through MSAA where this
// Wine has no patterns.
bool chooseTab(IUIAutomationTreeWalker* walker, IUIAutomationElement* window, HWND hwnd, const std::wstring& title) {
    Com<IUIAutomationElement> tab;
    tab.p = findElement(walker, window, uia::kTabItem, title, 2);
    if (!tab) return false;
    Com<IUnknown> pattern;
    const HRESULT hr = tab->GetCurrentPattern(UIA_SelectionItemPatternId, pattern.out());
    if (hr == E_NOTIMPL) {
        notImplemented("GetCurrentPattern (a tab's SelectionItem)");
        return client::chooseTab(hwnd, title);
    }
    Com<IUIAutomationSelectionItemPattern> item;
    if (FAILED(hr) || !pattern ||
        FAILED(pattern->QueryInterface(__uuidof(IUIAutomationSelectionItemPattern), reinterpret_cast<void**>(item.out())))) {
        fail(utf8Of(title) + ": no SelectionItem pattern (" + hex(hr) + ")");
        return false;
    }
    if (const HRESULT selected = item->Select(); FAILED(selected)) {
        fail(utf8Of(title) + ": Select gave " + hex(selected));
        return false;
    }
    constexpr PROPERTYID kIsSelected = 30079;  // UIA_SelectionItemIsSelectedPropertyId
    for (int wait = 0; wait < 100; ++wait) {
        VARIANT v;
        VariantInit(&v);
        const bool done = SUCCEEDED(tab->GetCurrentPropertyValueEx(kIsSelected, FALSE, &v)) && v.vt == VT_BOOL &&
                          v.boolVal != VARIANT_FALSE;
        VariantClear(&v);
        if (done) {
            Sleep(300);  // read once the page has been drawn
            return true;
        }
        Sleep(100);
    }
    fail(utf8Of(title) + ": not selected after Select");
    return false;
}

// The element ElementFromPoint finds at the node's middle is the node.
void checkElementAt(IUIAutomation* automation, const UiaNode& node, const std::string& what) {
    if (!node.rect) return;
    const POINT middle{(node.rect->left + node.rect->right) / 2, (node.rect->top + node.rect->bottom) / 2};
    Com<IUIAutomationElement> found;
    const HRESULT hr = automation->ElementFromPoint(middle, found.out());
    if (hr == E_NOTIMPL) {
        notImplemented("ElementFromPoint");
        return;
    }
    if (FAILED(hr) || !found) {
        fail(what + ": ElementFromPoint gave " + hex(hr));
        return;
    }
    if (controlType(found.p) != node.controlType || text(found.p, UIA_NamePropertyId) != node.name)
        fail(what + ": ElementFromPoint at its middle found \"" + utf8Of(text(found.p, UIA_NamePropertyId)) + "\"");
}

bool readTabs(IUIAutomation* automation, HWND hwnd) {
    Com<IUIAutomationElement> window;
    if (const HRESULT hr = automation->ElementFromHandle(hwnd, window.out()); FAILED(hr) || !window) {
        fail("ElementFromHandle: " + hex(hr));
        return false;
    }
    Com<IUIAutomationCondition> raw;
    Com<IUIAutomationTreeWalker> walker;
    if (const HRESULT hr = automation->get_RawViewCondition(raw.out()); FAILED(hr) || !raw) {
        fail("get_RawViewCondition: " + hex(hr));
        return false;
    }
    if (const HRESULT hr = automation->CreateTreeWalker(raw.p, walker.out()); FAILED(hr) || !walker) {
        fail("CreateTreeWalker: " + hex(hr));
        return false;
    }
    for (const window::TabKeys& keys : window::kTabKeys) {
        const std::string where(keys.title);
        if (!chooseTab(walker.p, window.p, hwnd, wideOf(keys.title))) fail(where + ": could not be chosen");
        // Down to the pages' elements; the selectors' lists are not read.
        const UiaNode root = read(walker.p, window.p, 3);
        const UiaNode* page = client::checkUiaTab(root, keys);
        if (page == nullptr) continue;
        const core::SlotColours colours = client::defaultColours(keys.scheme);
        for (const core::BandSlot& slot : core::slotsOf(keys.scheme)) {
            const UiaNode* box = client::findUia(*page, uia::kComboBox, client::headingOf(slot.number));
            if (box == nullptr) continue;  // told by checkUiaTab
            const std::string what = where + " " + utf8Of(box->name);
            if (box->value && *box->value != wideOf(colours.get(slot.number)))
                fail(what + ": value \"" + utf8Of(*box->value) + "\"");
            checkElementAt(automation, *box, what);
        }
        for (const UiaNode& element : page->children) {
            const std::string what = where + " " + std::to_string(element.controlType) + " \"" + utf8Of(element.name) + "\"";
            if (element.offscreen != false) fail(what + ": not on screen");
            // Texts and headings lie on labels of their own; the tab's
            // elements each on a widget of its own.
            checkRectangle(element, true, what);
        }
        for (const UiaNode& tabs : root.children) {
            if (tabs.controlType != uia::kTab) continue;
            for (const UiaNode& tab : tabs.children) {
                checkRectangle(tab, false, where + " tab \"" + utf8Of(tab.name) + "\"");
                if (tab.name == wideOf(keys.title)) continue;
                for (const UiaNode& element : tab.children)
                    if (element.offscreen != true)
                        fail(where + ": \"" + utf8Of(element.name) + "\" of " + utf8Of(tab.name) + " not off screen");
            }
        }
        std::printf("read %s through IUIAutomation\n", where.c_str());
    }
    chooseTab(walker.p, window.p, hwnd, wideOf(window::kTabKeys[0].title));
    return true;
}

// What a focus watch waits for, and whether its handler saw it.
struct FocusWanted {
    std::wstring name;
    std::atomic<bool> seen{false};
};
FocusWanted theFocus;

class FocusHandler final : public IUIAutomationFocusChangedEventHandler {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == __uuidof(IUIAutomationFocusChangedEventHandler)) {
            *out = static_cast<IUIAutomationFocusChangedEventHandler*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives in main's frame

    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) override {
        if (sender == nullptr) return S_OK;
        const std::wstring name = text(sender, UIA_NamePropertyId);
        const LONG type = controlType(sender);
        std::printf("focus: %ld \"%s\"\n", static_cast<long>(type), utf8Of(name).c_str());
        std::fflush(stdout);
        if (type == uia::kComboBox && name == theFocus.name) theFocus.seen = true;
        return S_OK;
    }

private:
    std::atomic<ULONG> references_{1};
};

int watchFocus(IUIAutomation* automation, int slot) {
    theFocus.name = client::headingOf(slot);
    FocusHandler handler;
    if (const HRESULT hr = automation->AddFocusChangedEventHandler(nullptr, &handler); FAILED(hr)) {
        fail("AddFocusChangedEventHandler: " + hex(hr));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // The handler is called on UI Automation's own thread; this one keeps
    // its messages running meanwhile.
    const ULONGLONG end = GetTickCount64() + 60000;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, nullptr);
    MSG message;
    while (!theFocus.seen && GetTickCount64() < end && GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    KillTimer(nullptr, timer);
    automation->RemoveFocusChangedEventHandler(&handler);
    if (!theFocus.seen) {
        fail("no focus-changed event for the combo box \"" + utf8Of(theFocus.name) + "\"");
        return 1;
    }
    std::printf("focused\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: uia_automation_client tree | focus SLOT\n", stderr);
        return 2;
    }
    const client::ComSession com;
    Com<IUIAutomation> automation;
    if (const HRESULT hr = CoCreateInstance(uia_client::kAutomationClass, nullptr, CLSCTX_INPROC_SERVER,
                                            __uuidof(IUIAutomation), reinterpret_cast<void**>(automation.out()));
        FAILED(hr) || !automation) {
        fail("no IUIAutomation: CoCreateInstance(CUIAutomation) gave " + hex(hr));
        return 1;
    }
    const HWND hwnd = client::findProgramWindow();
    if (hwnd == nullptr) return 1;
    const std::string command = argv[1];
    int status = 2;
    if (command == "tree") {
        readTabs(automation.p, hwnd);
        status = client::failures() == 0 ? 0 : 1;
    } else if (command == "focus" && argc >= 3) {
        status = watchFocus(automation.p, std::atoi(argv[2]));
    }
    return status;
}
