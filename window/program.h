#pragma once
// Start-up, the loop and the end, for main().

namespace window {

// Loads the toolkit, opens the window, draws the strips and runs the loop
// until the user leaves. When the toolkit cannot be loaded, writes the notice
// to standard output (and the toolkit's reason to standard error) and opens
// no window. Returns the process's exit status.
int runProgram(const char* argv0);

}  // namespace window
