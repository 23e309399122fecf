#include "gui/platform/win32/window_server.h"

#include <commctrl.h>
#include <objbase.h>
#include <oleacc.h>
#include <tcl.h>
#include <tk.h>

#include <algorithm>
#include <utility>

#include "gui/platform/win32/msaa_element.h"
#include "gui/platform/win32/structure_events.h"
#include "gui/platform/win32/uia_element.h"

namespace gui::platform::win32 {
namespace {

using a11y::Model;

constexpr UINT_PTR kSubclassId = 0x746b726f;  // one subclass of ours per HWND

// Posted by the providers' threads to Tk's: an action to do there.
UINT actionMessage() {
    static const UINT message = RegisterWindowMessageW(L"tkrows accessible action");
    return message;
}

// OBJID_* arrive as 32-bit values in a pointer-sized parameter.
LONG objectIdOf(LPARAM lParam) { return static_cast<LONG>(static_cast<DWORD>(lParam)); }

// Windows' MTA, kept from the first question on: the providers live there,
// so clients' calls come on COM's own threads and never wait for Tk's.
// Looked up rather than imported: a Windows or Wine without it still runs
// the program, its providers then living in whichever apartment there is.
void keepMultithreadedApartment() {
    static bool kept = false;
    if (kept) return;
    kept = true;
    using Increment = HRESULT(WINAPI*)(CO_MTA_USAGE_COOKIE*);
    const HMODULE ole = GetModuleHandleW(L"ole32.dll");
    const auto increment = ole != nullptr ? reinterpret_cast<Increment>(
                                                reinterpret_cast<void*>(GetProcAddress(ole, "CoIncrementMTAUsage")))
                                          : nullptr;
    CO_MTA_USAGE_COOKIE cookie{};
    if (increment != nullptr) increment(&cookie);
}

}  // namespace

WindowServer::WindowServer(AccessibleWindows& windows, std::function<void()> serve, HWND frame, HWND client,
                           std::string path)
    : windows_(windows), serve_(std::move(serve)), frame_(frame), client_(client), path_(std::move(path)) {
    follow(frame_);
    if (client_ != frame_) follow(client_);
}

WindowServer::~WindowServer() { disconnect(); }

void WindowServer::follow(HWND hwnd) {
    if (hwnd == nullptr || std::find(followed_.begin(), followed_.end(), hwnd) != followed_.end()) return;
    if (SetWindowSubclass(hwnd, windowProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) followed_.push_back(hwnd);
}

void WindowServer::connect(int index) {
    if (gone_ || index_ >= 0) return;
    index_ = index;
    Model& model = windows_.model(static_cast<std::size_t>(index_));
    events_ = std::make_unique<WinEventQueue>(model, [this] { changed(); });
    model.listener = events_.get();
    const HWND client = client_;
    tree_ = std::make_shared<AccessibleTree>(frame_, [client](const Action& action) {
        PostMessageW(client, actionMessage(), static_cast<WPARAM>(action.node), static_cast<LPARAM>(action.child));
    });
    keepMultithreadedApartment();
    Tk_CreateGenericHandler(onTkEvent, this);
    refresh();
}

// Tk lays a page out when it is first shown, and moves widgets when the
// window is resized: every rectangle is read again afterwards.
int WindowServer::onTkEvent(ClientData data, XEvent* event) noexcept {
    if (event->type == ConfigureNotify || event->type == MapNotify) static_cast<WindowServer*>(data)->moved();
    return 0;
}

void WindowServer::moved() {
    stale_ = true;
    if (!idlePending_) {
        idlePending_ = true;
        Tcl_DoWhenIdle(onIdle, this);
    }
}

void WindowServer::disconnect() {
    if (gone_) return;
    gone_ = true;
    for (const HWND hwnd : followed_) RemoveWindowSubclass(hwnd, windowProc, kSubclassId);
    followed_.clear();
    if (idlePending_) Tcl_CancelIdleCall(onIdle, this);
    idlePending_ = false;
    if (tree_ != nullptr) {
        Tk_DeleteGenericHandler(onTkEvent, this);
        tree_->disconnect();
    }
    // UI Automation lets go of the window's providers.
    if (uiaServed_)
        for (const HWND hwnd : {frame_, client_}) UiaReturnRawElementProvider(hwnd, 0, 0, nullptr);
    if (index_ >= 0) windows_.model(static_cast<std::size_t>(index_)).listener = nullptr;
}

void WindowServer::refresh() {
    if (tree_ == nullptr || gone_) return;
    const std::size_t window = static_cast<std::size_t>(index_);
    tree_->replace(snapshotOf(windows_.model(window), [&](int node) { return windows_.extents(window, node); }));
    stale_ = false;
}

LRESULT WindowServer::onGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const LONG object = objectIdOf(lParam);
    if (object != OBJID_CLIENT && object != uia::kRootObjectId) return DefSubclassProc(hwnd, WM_GETOBJECT, wParam, lParam);
    // The first question: every window gets its accessible side now.
    if (index_ < 0) serve_();
    if (tree_ == nullptr || gone_) return DefSubclassProc(hwnd, WM_GETOBJECT, wParam, lParam);
    if (stale_) refresh();
    if (object == uia::kRootObjectId) {
        uiaServed_ = true;
        IRawElementProviderSimple* root = newUiaElement(tree_, Model::kFrame, hwnd);
        const LRESULT result = UiaReturnRawElementProvider(hwnd, wParam, lParam, root);
        root->Release();
        return result;
    }
    IAccessible* root = newMsaaElement(tree_, Model::kFrame);
    const LRESULT result = LresultFromObject(IID_IAccessible, wParam, root);
    root->Release();
    return result;
}

void WindowServer::perform(const Action& action) {
    if (gone_ || index_ < 0) return;
    const std::size_t window = static_cast<std::size_t>(index_);
    if (action.child == Action::kFocus) {
        windows_.focus(window, action.node);
    } else if (action.child >= 0) {
        windows_.select(window, action.node, action.child);
    } else {
        windows_.act(window, action.node);
        // Tk's menu is Windows' own, tracked in a loop that runs no Tcl
        // event: it closes first, and the entry runs once Tk's loop is back.
        const auto snapshot = tree_->current();
        if (snapshot->has(action.node) && snapshot->at(action.node).role == a11y::Role::MenuItem) EndMenu();
    }
}

void WindowServer::changed() {
    stale_ = true;
    if (!events_->heldForRead() && !idlePending_) {
        idlePending_ = true;
        Tcl_DoWhenIdle(onIdle, this);
    }
}

void WindowServer::onIdle(void* data) noexcept {
    auto* self = static_cast<WindowServer*>(data);
    self->idlePending_ = false;
    try {
        // Held events wait for the read; the rectangles need not.
        if (self->events_ != nullptr && self->events_->heldForRead()) {
            if (self->stale_) self->refresh();
            return;
        }
        self->flush();
    } catch (...) {
        // A widget gone under us: the next read brings the snapshot back in step.
    }
}

void WindowServer::flush() {
    if (gone_ || tree_ == nullptr) return;
    // Tk keeps the keyboard focus on a window of its own inside the frame:
    // screen readers ask that one first.
    if (const HWND focus = GetFocus(); focus != nullptr && IsChild(frame_, focus)) follow(focus);
    if (stale_) refresh();
    const auto snapshot = tree_->current();
    const std::vector<WinEvent> events = events_->take(*snapshot);
    for (const WinEvent& e : events) NotifyWinEvent(e.event, client_, OBJID_CLIENT, childIdOf(e.node));
    // UI Automation's events only while a client listens: asking costs
    // nothing, raising does.
    if (uiaServed_ && !events.empty() && UiaClientsAreListening()) raiseUiaEvents(*snapshot, events);
}

void WindowServer::raiseUiaEvents(const Snapshot& snapshot, const std::vector<WinEvent>& events) {
    const auto property = [](IRawElementProviderSimple* provider, PROPERTYID id, const std::wstring& text) {
        VARIANT before;
        VariantInit(&before);
        VARIANT after;
        VariantInit(&after);
        after.vt = VT_BSTR;
        after.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        UiaRaiseAutomationPropertyChangedEvent(provider, id, before, after);
        VariantClear(&after);
    };
    for (const WinEvent& e : events) {
        if (!snapshot.has(e.node)) continue;
        const SnapshotNode& node = snapshot.at(e.node);
        IRawElementProviderSimple* provider = newUiaElement(tree_, e.node, frame_);
        switch (e.event) {
            case EVENT_OBJECT_VALUECHANGE: property(provider, UIA_ValueValuePropertyId, node.value); break;
            case EVENT_OBJECT_DESCRIPTIONCHANGE:
                property(provider, UIA_FullDescriptionPropertyId, node.description);
                property(provider, UIA_HelpTextPropertyId, node.description);
                break;
            case EVENT_OBJECT_NAMECHANGE: property(provider, UIA_NamePropertyId, node.name); break;
            case EVENT_OBJECT_FOCUS: UiaRaiseAutomationEvent(provider, uia::kFocusChanged); break;
            case EVENT_OBJECT_SELECTION: UiaRaiseAutomationEvent(provider, uia::kElementSelected); break;
            case EVENT_SYSTEM_MENUPOPUPSTART: UiaRaiseAutomationEvent(provider, uia::kMenuOpened); break;
            case EVENT_SYSTEM_MENUPOPUPEND: UiaRaiseAutomationEvent(provider, uia::kMenuClosed); break;
            case EVENT_OBJECT_STATECHANGE: {
                VARIANT before;
                VariantInit(&before);
                VARIANT after;
                VariantInit(&after);
                after.vt = VT_I4;
                after.lVal = (node.states & a11y::Expanded) != 0 ? uia::Expanded : uia::Collapsed;
                UiaRaiseAutomationPropertyChangedEvent(provider, uia::kExpandCollapseState, before, after);
                break;
            }
            case EVENT_OBJECT_SHOW:
            case EVENT_OBJECT_HIDE: raiseStructureChange(e.event == EVENT_OBJECT_SHOW, e.node, snapshot); break;
            default: break;
        }
        provider->Release();
    }
}

// Shown: the element tells it was added; hidden: its parent tells it lost
// it. Only where UI Automation really raises it (not under Wine).
void WindowServer::raiseStructureChange(bool shown, int node, const Snapshot& snapshot) {
    const RaiseStructureChanged raise = structureChangeRaiser(true);
    if (raise == nullptr || !snapshot.has(node)) return;
    const int from = shown ? node : snapshot.at(node).parent;
    if (!snapshot.has(from)) return;
    int runtimeId[] = {uia::kAppendRuntimeId, node};
    IRawElementProviderSimple* provider = newUiaElement(tree_, from, frame_);
    raise(provider, shown ? uia::kChildAdded : uia::kChildRemoved, runtimeId, 2);
    provider->Release();
}

LRESULT CALLBACK WindowServer::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR data) noexcept {
    auto* self = reinterpret_cast<WindowServer*>(data);
    try {
        if (message == WM_GETOBJECT) return self->onGetObject(hwnd, wParam, lParam);
        if (message == actionMessage()) {
            self->perform(Action{static_cast<int>(wParam), static_cast<int>(lParam)});
            return 0;
        }
        // Moved or resized: every rectangle is read again.
        if (message == WM_WINDOWPOSCHANGED && hwnd == self->frame_ && self->tree_ != nullptr) self->moved();
        if (message == WM_NCDESTROY && (hwnd == self->frame_ || hwnd == self->client_)) {
            self->disconnect();
            return DefSubclassProc(hwnd, message, wParam, lParam);
        }
    } catch (...) {
        // Tcl failed under a message: Windows gets the default answer.
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace gui::platform::win32
