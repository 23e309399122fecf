#pragma once
// The keyboard of a selector as native combo boxes have it (GTK's, Windows'):
// F4 and Alt+Down open its list; Home and End pick the first and last entry;
// a typed letter moves to the next entry that starts with it, on a closed
// selector (a pick) and in an open list (the entry under the cursor). And
// Shift+F10 or the Menu key open a label's menu, as a right click does. A
// selector shows its focus mark as soon as it has the focus.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/interp.h"
#include "gui/window_state.h"

namespace gui {

// At build: the keys of the selector at `index`, and the window's menu key.
void bindSelectorKeys(Interp& interp, const WindowState& window, std::size_t index);
void bindMenuKey(Interp& interp, const WindowState& window);

// When the selector's list is first made: the same keys in it.
void bindListKeys(Interp& interp, const WindowState& window, std::size_t index, const std::string& listbox);

// A key bound above: `key` is "home", "end", "letter" (then `typed` is what
// the key typed) or "other" (with Control or Alt: left alone), `widget`
// where it was pressed. True when the key was taken and goes no further.
bool onSelectorKey(Interp& interp, const PlacedElement& selector, std::string_view widget, std::string_view key,
                   std::string_view typed);

// The entry after `current` (none: from the first) that starts with the
// letter `typed`, upper and lower case alike (Turkish pairs: I and ı, İ and
// i), wrapping round; none when no entry does.
std::optional<std::size_t> nextStartingWith(const std::vector<std::string>& entries, std::optional<std::size_t> current,
                                            std::string_view typed);

}  // namespace gui
