#include "gui/list_typeahead.h"

#include <tk.h>

#include <chrono>
#include <deque>
#include <exception>

#include "gui/callback_errors.h"
#include "gui/platform/desktop.h"
#include "gui/tcl/tcl_call.h"
#include "gui/tcl/tk_paths.h"

namespace gui {
namespace {

using Clock = std::chrono::steady_clock;

// Longer than any list takes to open; a list that never opens gives the keys back then.
constexpr auto kLongestHold = std::chrono::seconds(1);
constexpr int kCheckEveryMs = 5;

constexpr const char* kTypeaheadKey = "tkrows::ListTypeahead";

class ListTypeahead {
public:
    explicit ListTypeahead(Interp& interp) : interp_(interp) {}
    ~ListTypeahead() { stopHolding(); }
    ListTypeahead(const ListTypeahead&) = delete;
    ListTypeahead& operator=(const ListTypeahead&) = delete;

    void hold(const std::string& listbox) {
        listbox_ = listbox;
        until_ = Clock::now() + kLongestHold;
        if (holding_) return;
        holding_ = true;
        // Made anew for every list, so it comes after the handler that shows
        // keys to screen readers: they hear every key as it is typed, once.
        Tk_CreateGenericHandler(onAnyEvent, this);
        timer_ = Tcl_CreateTimerHandler(kCheckEveryMs, onTimer, this);
    }

private:
    static int onAnyEvent(ClientData data, XEvent* event) noexcept {
        auto& self = *static_cast<ListTypeahead*>(data);
        int taken = 0;
        self.guarded([&] { taken = self.onEvent(event) ? 1 : 0; });
        return taken;
    }

    static void onTimer(ClientData data) noexcept {
        auto& self = *static_cast<ListTypeahead*>(data);
        self.timer_ = nullptr;
        self.guarded([&] {
            if (self.ready() || Clock::now() >= self.until_) {
                self.release();
            } else {
                self.timer_ = Tcl_CreateTimerHandler(kCheckEveryMs, onTimer, &self);
            }
        });
    }

    template <class Step>
    void guarded(Step&& step) noexcept {
        try {
            step();
        } catch (const std::exception& e) {
            reportError(e.what());
        } catch (...) {
            reportError("unknown failure");
        }
    }

    void reportError(const char* what) noexcept {
        try {
            reportCallbackError(interp_, "holding keys while a list opens", what);
        } catch (...) {  // out of memory: nothing more can be said
        }
    }

    // True when the event is held back.
    bool onEvent(XEvent* event) {
        if (!holding_ || giving_) return false;
        if (event->type != KeyPress && event->type != KeyRelease) return false;
        if (Tk_IdToWindow(event->xany.display, event->xany.window) == nullptr) return false;  // not ours
        if (ready()) {
            // Those held go first; this one follows them as usual.
            release();
            return false;
        }
        held_.push_back(*event);
        return true;
    }

    bool ready() const {
        Tk_Window listbox = tcl::windowAt(interp_.tcl, listbox_);
        if (listbox == nullptr || !Tk_IsMapped(listbox)) return false;
        return tcl::textOf(tcl::run(interp_.tcl, {"focus"})) == listbox_;
    }

    void stopHolding() {
        if (!holding_) return;
        holding_ = false;
        Tk_DeleteGenericHandler(onAnyEvent, this);
        if (timer_ != nullptr) Tcl_DeleteTimerHandler(timer_);
        timer_ = nullptr;
    }

    // Each held key goes to the window that has the focus when its turn
    // comes. A held key that opens another list starts a new hold, which
    // keeps the keys after it.
    void release() {
        stopHolding();
        while (!held_.empty() && !holding_) {
            const XEvent key = held_.front();
            held_.pop_front();
            const std::string_view focus = tcl::textOf(tcl::run(interp_.tcl, {"focus"}));
            Tk_Window target = focus.empty() ? nullptr : tcl::windowAt(interp_.tcl, focus);
            if (target == nullptr) continue;  // the program lost the keyboard meanwhile, as the key would have
            giving_ = true;
            try {
                platform::keptKey(target, key);
            } catch (...) {
                giving_ = false;
                throw;
            }
            giving_ = false;
        }
    }

    Interp& interp_;
    std::string listbox_;
    Clock::time_point until_{};
    bool holding_ = false;
    bool giving_ = false;
    Tcl_TimerToken timer_ = nullptr;
    std::deque<XEvent> held_;
};

void deleteTypeahead(ClientData data, Tcl_Interp*) noexcept { delete static_cast<ListTypeahead*>(data); }

}  // namespace

void holdKeysWhileListOpens(Interp& interp, const std::string& listbox) {
    auto* typeahead = static_cast<ListTypeahead*>(Tcl_GetAssocData(interp.tcl, kTypeaheadKey, nullptr));
    if (typeahead == nullptr) {
        typeahead = new ListTypeahead(interp);
        Tcl_SetAssocData(interp.tcl, kTypeaheadKey, deleteTypeahead, typeahead);
    }
    typeahead->hold(listbox);
}

}  // namespace gui
