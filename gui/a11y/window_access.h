#pragma once
// One window's accessible side while assistive technologies listen: its
// model, kept current from the layer's calls and from Tk's own events (focus,
// the opening of a list, the visible tab), and the actions that come back,
// performed on the widgets as the user's own click or pick would be.

#include <tk.h>

#include <cstddef>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/a11y/access_hooks.h"
#include "gui/a11y/model.h"
#include "gui/a11y/tab_headings.h"

namespace gui {
struct Interp;
struct WindowState;
}  // namespace gui

namespace gui::a11y {

class WindowAccess final : public AccessHooks {
public:
    // The window's accessible side, made and linked to it; nullptr when it
    // has one already or is closing.
    static std::unique_ptr<WindowAccess> attach(Interp& interp, WindowState& window);

    WindowAccess(Interp& interp, WindowState& window);
    ~WindowAccess() override;
    WindowAccess(const WindowAccess&) = delete;
    WindowAccess& operator=(const WindowAccess&) = delete;

    Model& model() { return model_; }
    Extents extents(int node);
    // The screen rectangle of character `offset` of what a combo box shows;
    // none for other nodes, or off screen.
    Extents characterExtents(int node, int offset);
    // Queued: done by the loop, never inside the accessibility bus's dispatch.
    void act(int node);
    void select(int node, int child);
    void focus(int node);
    // Where the window's keys go first; true from it keeps a key from the window.
    void forwardKeys(std::function<bool(const XKeyEvent&)> sink) { keySink_ = std::move(sink); }

    // AccessHooks
    void textSet(std::size_t element, std::string_view text) override;
    void nameSet(std::size_t element, std::string_view name) override;
    void descriptionSet(std::size_t element, std::string_view description) override;
    void menuShown(std::size_t element, bool shown) override;
    void closing() override;

    // Tk's side: called from the handlers, one for each kind of Tk event.
    void onTkEvent(XEvent* event);
    // True when the key was kept by an assistive technology.
    bool onKey(XEvent* event);
    void onSelectorWritten(int node);
    void checkActive();
    void returnFocusFromList();
    void returnFocusLater(int combo);
    void describeLast();
    // The focus held on a new page tab or on a combo box whose list opened
    // moves on to where Tk's focus is.
    void finishHeldFocus();
    // `child` >= 0 selects a child, kTakeFocus moves the focus, else acts.
    static constexpr int kTakeFocus = -2;
    void perform(int node, int child);
    // An error in one of the above, where no caller can catch it: said once
    // on stderr with what was being done, and kept, as a callback's error is.
    void reportError(std::string_view doing, std::string_view error) noexcept;

private:
    void onFocusIn(std::string_view path, int detail);
    void onFocusOut();
    void onListShown(std::string_view path, bool shown);
    // The label whose context menu the path is; kNoNode for none.
    int labelOfMenu(std::string_view path) const;
    void showMenu(int label, bool shown);
    void focusMenuEntry(int label, std::string_view menuPath);
    Extents menuEntryExtents(int item);
    void onVirtualEvent(std::string_view path, const char* name);
    std::vector<ElementView> views() const;
    int focusNodeOf(std::string_view path) const;
    int comboOfPopdown(std::string_view path) const;
    void focusListItem(int combo, int index);
    int chosenIndex(std::string_view path) const;
    bool focusInside(int node) const;
    bool isAncestor(int ancestor, int node) const;
    void focusOn(int node);
    void detach();
    // Brings the model's visible tabs in step with the notebooks'.
    // The page tab newly chosen, if the focus moved with it; kNoNode otherwise.
    int syncTabs();
    // The focus stays on `node` a moment before it goes where Tk's focus is:
    // a screen reader then says the node (a new tab, an opened list) before
    // what is inside it, as it would from a toolkit that focuses it first.
    void holdFocus(int node);
    void dropHeldFocus();
    Extents entryExtents(int item);

    Interp& interp_;
    WindowState* window_;
    Model model_;
    bool activeCheckPending_ = false;
    int closedList_ = kNoNode;  // a combo box whose list closed with the focus in it
    Tcl_TimerToken listClosed_ = nullptr;
    static constexpr int kListClosedMs = 150;
    static constexpr int kSaidKeptMs = 2200;
    int lastSaid_ = kNoNode;  // the combo box that last took the focus, and when
    std::chrono::steady_clock::time_point lastSaidAt_{};
    std::pair<int, std::string> lastDescription_{kNoNode, {}};
    int focusBeforeMenu_ = kNoNode;  // where the focus goes back when a menu closes
    Tcl_TimerToken heldFocus_ = nullptr;
    static constexpr int kHeldFocusMs = 250;
    std::function<bool(const XKeyEvent&)> keySink_;
    struct Traced {
        std::string path;
        int node;
        std::pair<WindowAccess*, int> pair{};
    };
    std::vector<Traced> traced_;  // one per selector; its address is the trace's data
    TabHeadings tabs_;
};

}  // namespace gui::a11y
