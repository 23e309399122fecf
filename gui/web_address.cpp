/*
 * Passes the address to the platform layer and returns its answer unchanged.
 */
#include "gui/web_address.h"

#include "gui/platform/url_opener.h"

namespace gui {

bool openUrl(std::string_view url) { return platform::openUrl(url); }

}  // namespace gui
