// start_and_wait SHORTCUT.lnk
// Starts the program a shortcut names as the shell would (its target, its
// arguments, its working folder), waits for it to end and exits with its
// exit status; 125 when the shortcut cannot be read or started. Neither
// `start /wait` nor ShellExecuteEx under Wine gives the started program's
// process for a shortcut, so its status would be lost.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

int failed(const char* what, unsigned long code) {
    std::fprintf(stderr, "start_and_wait: %s failed (0x%08lx)\n", what, code);
    return 125;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: start_and_wait SHORTCUT.lnk\n", stderr);
        return 125;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
        return failed("CoInitializeEx", 0);
    IShellLinkW* link = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link));
    if (FAILED(hr)) return failed("CoCreateInstance(ShellLink)", static_cast<unsigned long>(hr));
    IPersistFile* file = nullptr;
    hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (FAILED(hr)) return failed("QueryInterface(IPersistFile)", static_cast<unsigned long>(hr));
    if (FAILED(hr = file->Load(argv[1], STGM_READ))) return failed("Load", static_cast<unsigned long>(hr));
    wchar_t target[MAX_PATH] = L"";
    wchar_t arguments[INFOTIPSIZE] = L"";
    wchar_t folder[MAX_PATH] = L"";
    if (FAILED(hr = link->GetPath(target, MAX_PATH, nullptr, 0)) || target[0] == L'\0')
        return failed("GetPath", static_cast<unsigned long>(hr));
    link->GetArguments(arguments, INFOTIPSIZE);
    link->GetWorkingDirectory(folder, MAX_PATH);
    file->Release();
    link->Release();

    std::wstring commandLine = L"\"" + std::wstring(target) + L"\"";
    if (arguments[0] != L'\0') commandLine += L" " + std::wstring(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(target, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder[0] != L'\0' ? folder : nullptr, &startup, &process))
        return failed("CreateProcessW", GetLastError());
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
