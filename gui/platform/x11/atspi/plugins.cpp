#include "gui/platform/x11/atspi/plugins.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <string_view>

namespace gui::platform {
namespace {

std::string executableFolder() {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    const std::string_view path(buffer.data(), static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

}  // namespace

void* loadPluginEntry(const char* module, const char* entry, std::string& error) {
    const std::string folder = executableFolder();
    // Beside the program (its build tree), in its private library folder
    // relative to its own (installed), then the build tree it was made in
    // (tests run from folders of their own).
    const std::array<std::string, 3> candidates{
        folder + "/" + module,
        folder + "/" TKROWS_PLUGIN_RELATIVE_DIR "/" + module,
        std::string(TKROWS_PLUGIN_BUILD_DIR "/") + module,
    };
    error.clear();
    for (const std::string& path : candidates) {
        if (access(path.c_str(), R_OK) != 0) continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            const char* reason = dlerror();
            error = reason != nullptr ? reason : path;
            return nullptr;
        }
        void* symbol = dlsym(handle, entry);
        if (symbol == nullptr) error = path + " has no " + entry;
        return symbol;
    }
    error = std::string(module) + " was not found";
    return nullptr;
}

}  // namespace gui::platform
