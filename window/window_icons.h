#pragma once
// The program's icon at every size the window offers the desktop, as PNG
// bytes rendered from packaging/direnc.svg when the program is built.

#include <array>
#include <span>

namespace window {

inline constexpr std::array<int, 6> kIconSizes{16, 32, 48, 64, 128, 256};

struct IconImage {
    int pixels;
    std::span<const unsigned char> png;
};

// In the order of kIconSizes.
extern const std::array<IconImage, kIconSizes.size()> kWindowIcons;

}  // namespace window
