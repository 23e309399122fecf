// direnc.com: the console companion of the Windows program. A command
// prompt finds it before direnc.exe (PATHEXT lists .COM first) and, unlike a
// GUI program, waits for it: --help and --version are printed here, to the
// prompt's console, with the exit statuses of Linux; anything else starts
// direnc.exe from the same folder with the same arguments and passes its exit
// status on.
#include <windows.h>

#include <cwchar>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "gui/utf16.h"
#include "window/command_answer.h"
#include "window/command_line.h"
#include "window/process_start.h"

namespace {

// The command line after the program's own name, as CommandLineToArgvW
// splits it: quoted up to the next quote, or up to the first blank.
std::wstring argumentsPart(const wchar_t* commandLine) {
    const wchar_t* at = commandLine;
    if (*at == L'"') {
        ++at;
        while (*at != L'\0' && *at != L'"') ++at;
        if (*at == L'"') ++at;
    } else {
        while (*at != L'\0' && *at != L' ' && *at != L'\t') ++at;
    }
    return at;
}

// Starts direnc.exe beside this file and waits for it.
int startProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return window::kExitFailure;
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t dot = path.find_last_of(L'.');
    if (dot != std::wstring::npos) path.resize(dot);
    path += L".exe";
    std::wstring commandLine = L"\"" + path + L"\"" + argumentsPart(GetCommandLineW());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        const DWORD error = GetLastError();
        wchar_t text[64];
        std::swprintf(text, 64, L" (Windows error %lu)", error);
        std::string line = "direnc: ";
        const std::wstring reason = path + text;
        window::writeText(stderr, line + "başlatılamadı: " + gui::utf8Of(reason) + "\n");
        return window::kExitFailure;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = window::kExitFailure;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> words = window::commandLineArguments(argc, argv);
        std::vector<const char*> args;
        for (const std::string& word : words) args.push_back(word.c_str());
        const window::CommandLine commandLine = window::readCommandLine(args);
        if (const std::optional<int> status = window::answerWithoutWindow(commandLine)) return *status;
        return startProgram();
    } catch (const std::exception& e) {
        window::writeText(stderr, std::string("direnc: ") + e.what() + "\n");
    }
    return window::kExitFailure;
}
