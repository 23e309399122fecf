/*
 * Works on Tk path names as plain text; only windowAt asks Tk whether a window exists.
 */
#include "gui/tcl/tk_paths.h"

namespace gui::tcl {

std::string_view parentPath(std::string_view path) {
    const auto dot = path.rfind('.');
    // ".w1.w7" has its last dot at index 3 and gives ".w1"; ".w1" has it at 0 and gives ".".
    return dot == std::string_view::npos || dot == 0 ? std::string_view(".") : path.substr(0, dot);
}

bool isBelow(std::string_view path, std::string_view container) {
    // The dot check keeps .w10 from counting as below .w1; the size check before it keeps that
    // index in range.
    return path.size() > container.size() && path.starts_with(container) && path[container.size()] == '.';
}

bool isWithin(std::string_view path, std::string_view container) {
    return path == container || isBelow(path, container);
}

Tk_Window windowAt(Tcl_Interp* interp, std::string_view path) {
    Tk_Window main = Tk_MainWindow(interp);
    Tk_Window window = main != nullptr ? Tk_NameToWindow(interp, std::string(path).c_str(), main) : nullptr;
    if (window == nullptr) Tcl_ResetResult(interp);
    return window;
}

std::string popdownListbox(std::string_view popdown) { return std::string(popdown) + ".f.l"; }

std::string comboListbox(std::string_view combo) { return popdownListbox(std::string(combo) + std::string(kPopdownName)); }

std::string_view comboOfPopdownPath(std::string_view path) {
    const auto at = path.find(kPopdownName);
    // For .w1.popdown.f.l this is .w1, a view into the caller's text.
    return at == std::string_view::npos ? std::string_view{} : path.substr(0, at);
}

}  // namespace gui::tcl
