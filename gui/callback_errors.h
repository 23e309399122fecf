#pragma once
// Errors raised where no caller can catch them (a widget's callback, Tcl's
// background errors, a window's closing): each is said once on stderr, with
// what was being done, and kept for the program to take
// (Toolkit::takeBackgroundErrors), the latest kKeptCallbackErrors of them.

#include <cstddef>
#include <string_view>

namespace gui {

struct Interp;

inline constexpr std::size_t kKeptCallbackErrors = 100;

void reportCallbackError(Interp& interp, std::string_view doing, std::string_view error);

}  // namespace gui
