#pragma once
// How the layer words a misuse: its own name first, the culprit in quotes.

#include <stdexcept>
#include <string>
#include <string_view>

namespace gui {

// The layer's own short name, as the program names it to the user.
inline constexpr std::string_view kLayerName = "tkrows";

// Any misuse of the layer (unknown theme, unknown key, wrong element kind,
// a Tcl error) is reported as this, with a message that names the culprit.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const std::string& what) { throw Error(std::string(kLayerName) + ": " + what); }

// Not named quoted(): for a std::string argument, argument-dependent lookup
// would also find std::quoted, which newer <chrono> headers bring in.
// Appended into one reserved string: GCC 12 at -O3 reports a false overlap
// (-Wrestrict) for the chain "\"" + std::string(text) + "\"".
inline std::string inQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return out;
}

}  // namespace gui
