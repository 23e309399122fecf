#pragma once
// How a window tells its accessible side what changed through the layer's
// calls. A window has one only while assistive technologies are listening.

#include <cstddef>
#include <string_view>

namespace gui {

class AccessHooks {
public:
    virtual ~AccessHooks() = default;
    virtual void textSet(std::size_t element, std::string_view text) = 0;
    virtual void nameSet(std::size_t element, std::string_view name) = 0;
    virtual void descriptionSet(std::size_t element, std::string_view description) = 0;
    // A label's context menu is being posted, or its posting is over (where
    // the platform's menu holds the loop until it closes).
    virtual void menuShown(std::size_t element, bool shown) = 0;
    // The window is being closed: nothing of it may be touched afterwards.
    virtual void closing() = 0;
};

}  // namespace gui
