#pragma once
// A key the back end gives the window again after it was held back
// (keptKey): assistive technologies were shown it when it came, and are not
// shown it twice.

namespace gui::platform {

// True while such a key is being handled.
bool reissuingKeptKey();

}  // namespace gui::platform
