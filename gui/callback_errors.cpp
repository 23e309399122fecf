#include "gui/callback_errors.h"

#include <cstdio>
#include <string>

#include "gui/interp.h"
#include "gui/tcl/layer_error.h"

namespace gui {

void reportCallbackError(Interp& interp, std::string_view doing, std::string_view error) {
    std::string line(doing);
    line.append(": ").append(error.empty() ? std::string_view("unknown error") : error);
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kLayerName.size()), kLayerName.data(), line.c_str());
    std::fflush(stderr);
    // A callback failing on every event must not grow the list for ever.
    if (interp.backgroundErrors.size() >= kKeptCallbackErrors)
        interp.backgroundErrors.erase(interp.backgroundErrors.begin());
    interp.backgroundErrors.push_back(std::move(line));
}

}  // namespace gui
