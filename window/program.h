#pragma once
// Start-up, the loop and the end, for main().
#include <string_view>

namespace window {

// What a start-up failure says in plain words where the user sees it (on
// Windows a message box, the technical reason below the text).
inline constexpr std::string_view kToolkitMissingText =
    "Direnç Renk Seçimi açılamadı: programın yanında olması gereken dosyalar bulunamadı. "
    "Programı yeniden kurun; taşınabilir sürümü ise klasörüyle birlikte (bin ve lib) açın.";
inline constexpr std::string_view kUnexpectedFailureText =
    "Direnç Renk Seçimi beklenmeyen bir hata yüzünden açılamadı.";

// Loads the toolkit, opens the window, draws the strips and runs the loop
// until the user leaves. When the toolkit cannot be loaded, writes the notice
// to standard output (and the toolkit's reason to standard error), shows the
// failure (showStartupFailure) and opens no window. Returns the process's exit status.
int runProgram(const char* argv0);

}  // namespace window
