#pragma once
// What a window shows in its first frame, seen as another X client sees it:
// the pixels of the next top-level window to be mapped, taken over and over
// from the moment it is mapped until it shows anything at a given point.
// Kept apart from the tests because Xlib's macros clash with GoogleTest.

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

struct PixelAt {
    int x;  // inside the window
    int y;
};

class FirstFrameWatch {
public:
    // Watches from now on, over a connection of its own to $DISPLAY.
    FirstFrameWatch();
    ~FirstFrameWatch();
    FirstFrameWatch(const FirstFrameWatch&) = delete;
    FirstFrameWatch& operator=(const FirstFrameWatch&) = delete;

    // Waits for the next top-level window to be mapped, then samples
    // `points` until points[0] shows `readyRgb` (0xRRGGBB): the colours of
    // every point in that first such sample. Nothing when no window was
    // mapped, or it never showed the colour, within `limit`.
    std::optional<std::vector<unsigned long>> firstFrameShowing(const std::vector<PixelAt>& points,
                                                                unsigned long readyRgb,
                                                                std::chrono::milliseconds limit);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace testsupport
