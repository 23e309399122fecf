// direnc-shortcut.exe: the installer's helper for the Start-menu shortcut.
// A shortcut carries the program's AppUserModelID so that the taskbar groups
// the running window with it, and NSIS has no way to write that property.
//
//   direnc-shortcut create LINK TARGET WORKDIR APPID   writes the shortcut
//   direnc-shortcut read LINK                          prints its target and APPID
// Exit status 0 on success, 1 on a failure (reported on stderr), 2 on misuse.
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <propidl.h>
#include <propsys.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// System.AppUserModel.ID
const PROPERTYKEY kAppUserModelId{{0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};

// Owns one COM reference and releases it at the end of the scope, so the early returns in create()
// and read() give their interfaces back. It adds no reference itself.
template <class T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p != nullptr) p->Release();
    }
    T** out() { return &p; }
};

int failed(const char* what, HRESULT hr) {
    std::fprintf(stderr, "direnc-shortcut: %s failed (0x%08lx)\n", what, static_cast<unsigned long>(hr));
    return 1;
}

// The length -1 makes the count include the terminating null: "abc" gives n = 4 and a string of 3.
// n is 0 when the conversion fails, which gives an empty string.
std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

// The shortcut file itself (the shell link format): where its extra-data
// blocks start, and its property-store block. The taskbar reads the ID from
// there; some shells keep a property set through IPropertyStore in memory
// without ever saving it, so the file is what counts.
constexpr std::uint32_t kPropertyStoreBlock = 0xA0000009;
constexpr std::uint32_t kPropertyStoreVersion = 0x53505331;  // "1SPS"

// Reads four bytes, lowest first; the caller must have checked that at + 4 lies within the buffer.
// The top byte is widened to unsigned before its shift, since a value of 0x80 or more would not
// fit a signed int there.
std::uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<unsigned char>& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Nothing means the file could not be opened; an empty file gives an empty vector, which
// extraDataStart() turns down by its size.
std::optional<std::vector<unsigned char>> readFile(const wchar_t* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Offset of the first extra-data block, or nothing for a malformed file.
std::optional<size_t> extraDataStart(const std::vector<unsigned char>& b) {
    if (b.size() < 76 || le32(b, 0) != 76) return std::nullopt;
    const std::uint32_t flags = le32(b, 20);
    size_t at = 76;
    if (flags & 0x1) {  // HasLinkTargetIDList
        if (at + 2 > b.size()) return std::nullopt;
        // The two-byte size does not count itself, hence the 2; the LinkInfo size below does count
        // its own four bytes.
        at += 2 + le16(b, at);
    }
    if (flags & 0x2) {  // HasLinkInfo
        if (at + 4 > b.size()) return std::nullopt;
        at += le32(b, at);
    }
    const size_t charBytes = (flags & 0x80) ? 2 : 1;  // IsUnicode
    // Each flagged string is a two-byte character count and then the characters, without a
    // terminator. Five characters in Unicode take 2 + 2 * 5 = 12 bytes, so with no earlier part
    // the offset goes from 76 to 88.
    for (std::uint32_t bit : {0x4u, 0x8u, 0x10u, 0x20u, 0x40u}) {  // the string data
        if (!(flags & bit)) continue;
        if (at + 2 > b.size()) return std::nullopt;
        at += 2 + charBytes * le16(b, at);
    }
    return at <= b.size() ? std::optional<size_t>(at) : std::nullopt;
}

// The ID stored in the file's property-store block, if any.
std::optional<std::wstring> storedAppId(const std::vector<unsigned char>& b) {
    std::optional<size_t> at = extraDataStart(b);
    if (!at) return std::nullopt;
    // Walks three nested levels: extra-data blocks, storages within a property-store block, values
    // within a storage. An entry at each level starts with its own size, which is checked against
    // the level around it before the step.
    while (*at + 8 <= b.size()) {
        const std::uint32_t size = le32(b, *at);
        // The terminal block has a size below 4 and ends the walk here, unless fewer than 8
        // remaining bytes have ended it already.
        if (size < 8 || *at + size > b.size()) break;
        if (le32(b, *at + 4) == kPropertyStoreBlock) {
            size_t s = *at + 8;
            while (s + 24 <= *at + size) {
                const std::uint32_t storageSize = le32(b, s);
                if (storageSize < 24 || s + storageSize > *at + size) break;
                // The format ID compares as raw bytes because Windows keeps a GUID in memory in
                // the order the file uses.
                const bool ours = le32(b, s + 4) == kPropertyStoreVersion &&
                                  std::memcmp(&b[s + 8], &kAppUserModelId.fmtid, 16) == 0;
                size_t v = s + 24;
                while (ours && v + 4 <= s + storageSize) {
                    const std::uint32_t valueSize = le32(b, v);
                    // 17 bytes is the least a string value takes: size 4, property ID 4, one
                    // reserved byte, type 2, padding 2, character count 4. The zero size that
                    // closes a storage also stops the loop here.
                    if (valueSize < 17 || v + valueSize > s + storageSize) break;
                    if (le32(b, v + 4) == kAppUserModelId.pid && le16(b, v + 9) == VT_LPWSTR) {
                        const std::uint32_t chars = le32(b, v + 13);
                        // The count includes the terminating null, so 0 is malformed, and the id
                        // gets chars - 1 characters.
                        if (17 + 2 * static_cast<size_t>(chars) > valueSize || chars == 0) break;
                        std::wstring id(chars - 1, L'\0');
                        for (std::uint32_t i = 0; i + 1 < chars; ++i) id[i] = static_cast<wchar_t>(le16(b, v + 17 + 2 * i));
                        return id;
                    }
                    v += valueSize;
                }
                s += storageSize;
            }
        }
        *at += size;
    }
    return std::nullopt;
}

// Adds a property-store block holding the ID before the terminal block.
bool addAppIdBlock(const wchar_t* path, const wchar_t* appId) {
    // The whole file is rebuilt in memory and written back: the blocks before the terminal one
    // stay as they are, the new block follows them, then a new terminal block.
    std::optional<std::vector<unsigned char>> file = readFile(path);
    if (!file) return false;
    std::optional<size_t> at = extraDataStart(*file);
    if (!at) return false;
    while (*at + 4 <= file->size() && le32(*file, *at) >= 4) *at += le32(*file, *at);
    // The last step may have carried the offset past the end; the resize below would then pad the
    // file instead of cutting it.
    if (*at > file->size()) return false;

    const std::uint32_t chars = static_cast<std::uint32_t>(std::wcslen(appId) + 1);
    std::vector<unsigned char> value;  // one serialized property value
    put32(value, 0);                   // its size, filled in below
    put32(value, kAppUserModelId.pid);
    value.push_back(0);
    value.push_back(VT_LPWSTR);
    value.push_back(0);
    value.push_back(0);
    value.push_back(0);
    put32(value, chars);
    for (std::uint32_t i = 0; i < chars; ++i) {
        value.push_back(static_cast<unsigned char>(appId[i] & 0xff));
        value.push_back(static_cast<unsigned char>(appId[i] >> 8));
    }
    while ((value.size() - 9) % 4 != 0) value.push_back(0);
    // Known only now, after the padding. For "Ab" the value is 17 + 2 * 3 = 23 bytes, padded to 25
    // so that what follows the first 9 is a multiple of 4.
    const std::uint32_t valueSize = static_cast<std::uint32_t>(value.size());
    std::memcpy(value.data(), &valueSize, 4);

    std::vector<unsigned char> block;
    // The final 4 is the zero that ends the values. With a 25-byte value the storage is 24 + 25 +
    // 4 = 53 bytes and the block 8 + 53 + 4 = 65.
    const std::uint32_t storageSize = static_cast<std::uint32_t>(24 + value.size() + 4);
    put32(block, 8 + storageSize + 4);
    put32(block, kPropertyStoreBlock);
    put32(block, storageSize);
    put32(block, kPropertyStoreVersion);
    const auto* fmtid = reinterpret_cast<const unsigned char*>(&kAppUserModelId.fmtid);
    block.insert(block.end(), fmtid, fmtid + 16);
    block.insert(block.end(), value.begin(), value.end());
    put32(block, 0);  // end of the storage's values
    put32(block, 0);  // end of the storages

    // Drops the old terminal block and whatever follows it.
    file->resize(*at);
    file->insert(file->end(), block.begin(), block.end());
    put32(*file, 0);  // terminal block
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file->data()), static_cast<std::streamsize>(file->size()));
    return static_cast<bool>(out.flush());
}

// Sets the ID through the shell's property store first, saves, then checks the bytes on disk and
// adds the block by hand only when the ID is not found there.
int create(const wchar_t* link, const wchar_t* target, const wchar_t* workdir, const wchar_t* appId) {
    Com<IShellLinkW> shellLink;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(shellLink.out()));
    if (FAILED(hr)) return failed("CoCreateInstance(ShellLink)", hr);
    if (FAILED(hr = shellLink.p->SetPath(target))) return failed("SetPath", hr);
    if (FAILED(hr = shellLink.p->SetWorkingDirectory(workdir))) return failed("SetWorkingDirectory", hr);
    if (FAILED(hr = shellLink.p->SetIconLocation(target, 0))) return failed("SetIconLocation", hr);

    Com<IPropertyStore> store;
    hr = shellLink.p->QueryInterface(IID_IPropertyStore, reinterpret_cast<void**>(store.out()));
    if (FAILED(hr)) return failed("QueryInterface(IPropertyStore)", hr);
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_LPWSTR;
    const size_t bytes = (std::wcslen(appId) + 1) * sizeof(wchar_t);
    // PropVariantClear() frees the string with the COM allocator, so it has to come from
    // CoTaskMemAlloc().
    value.pwszVal = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
    if (value.pwszVal == nullptr) return failed("CoTaskMemAlloc", E_OUTOFMEMORY);
    std::memcpy(value.pwszVal, appId, bytes);
    hr = store.p->SetValue(kAppUserModelId, value);
    // Cleared before hr is tested, so the copy is freed on failure as well.
    PropVariantClear(&value);
    if (FAILED(hr)) return failed("SetValue(System.AppUserModel.ID)", hr);
    if (FAILED(hr = store.p->Commit())) return failed("Commit", hr);

    Com<IPersistFile> file;
    hr = shellLink.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()));
    if (FAILED(hr)) return failed("QueryInterface(IPersistFile)", hr);
    if (FAILED(hr = file.p->Save(link, TRUE))) return failed("Save", hr);
    std::optional<std::vector<unsigned char>> saved = readFile(link);
    if (!saved) return failed("reading the saved shortcut", E_FAIL);
    // An absent ID compares unequal, even to an empty appId.
    if (storedAppId(*saved) == std::wstring(appId)) return 0;
    if (!addAppIdBlock(link, appId)) return failed("writing the ID into the shortcut", E_FAIL);
    return 0;
}

int read(const wchar_t* link) {
    Com<IShellLinkW> shellLink;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(shellLink.out()));
    if (FAILED(hr)) return failed("CoCreateInstance(ShellLink)", hr);
    Com<IPersistFile> file;
    hr = shellLink.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()));
    if (FAILED(hr)) return failed("QueryInterface(IPersistFile)", hr);
    if (FAILED(hr = file.p->Load(link, STGM_READ))) return failed("Load", hr);
    wchar_t target[MAX_PATH] = L"";
    if (FAILED(hr = shellLink.p->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))) return failed("GetPath", hr);
    std::optional<std::vector<unsigned char>> bytes = readFile(link);
    if (!bytes) return failed("reading the shortcut", E_FAIL);
    const std::optional<std::wstring> appId = storedAppId(*bytes);
    // A shortcut without an ID prints an empty appid line and still counts as read.
    std::printf("target=%s\nappid=%s\n", utf8(target).c_str(), appId ? utf8(appId->c_str()).c_str() : "");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool createCall = argc == 6 && std::wcscmp(argv[1], L"create") == 0;
    const bool readCall = argc == 3 && std::wcscmp(argv[1], L"read") == 0;
    if (!createCall && !readCall) {
        std::fputs("usage: direnc-shortcut create LINK TARGET WORKDIR APPID | read LINK\n", stderr);
        return 2;
    }
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (FAILED(hr)) return failed("CoInitializeEx", hr);
    // create() and read() have released their interfaces by the time they return, which must
    // happen before CoUninitialize().
    const int status = createCall ? create(argv[2], argv[3], argv[4], argv[5]) : read(argv[2]);
    CoUninitialize();
    return status;
}
