// uia_client
// The program's window read from another process through UI Automation's
// flat client API, the part of it Wine 8.0 has: UiaNodeFromHandle, then
// UiaNavigate down and along the tree and UiaGetPropertyValue for names,
// control types and descriptions. Each tab is read against a table made
// from the core (uia_tree.cpp); the tabs are chosen through MSAA (Wine gives
// no pattern to a UI Automation client). Exit status 1 on any difference.
#include <windows.h>
#include <objbase.h>
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "gui/platform/win32/uia_declarations.h"
#include "tests/windows/screen_reader_client.h"
#include "tests/windows/uia_tree.h"
#include "window/window_layout.h"

// The flat client API, from UIAutomationCoreApi.h. Its enums are plain ints
// here: newer MinGW-w64 headers declare TreeScope and AutomationElementMode
// themselves.
extern "C" {
constexpr int kConditionTrue = 0;      // ConditionType_True
constexpr int kTreeScopeElement = 1;   // TreeScope_Element
constexpr int kElementModeFull = 1;    // AutomationElementMode_Full
struct UiaCondition {
    int type;
};
struct UiaCacheRequest {
    UiaCondition* viewCondition;
    int scope;
    PROPERTYID* properties;
    int propertyCount;
    PATTERNID* patterns;
    int patternCount;
    int mode;
};
HRESULT WINAPI UiaNodeFromHandle(HWND hwnd, HUIANODE* node);
HRESULT WINAPI UiaNavigate(HUIANODE node, NavigateDirection direction, UiaCondition* condition, UiaCacheRequest* request,
                           SAFEARRAY** data, BSTR* structure);
HRESULT WINAPI UiaGetPropertyValue(HUIANODE node, PROPERTYID property, VARIANT* value);
BOOL WINAPI UiaNodeRelease(HUIANODE node);
HRESULT WINAPI UiaHUiaNodeFromVariant(VARIANT* value, HUIANODE* node);
}

namespace {

using client::fail;
using client::utf8Of;
using client::wideOf;

std::wstring textProperty(HUIANODE node, PROPERTYID id) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(UiaGetPropertyValue(node, id, &v)) || v.vt != VT_BSTR) {
        VariantClear(&v);
        return {};
    }
    std::wstring out(v.bstrVal, SysStringLen(v.bstrVal));
    VariantClear(&v);
    return out;
}

HUIANODE navigate(HUIANODE from, NavigateDirection direction) {
    UiaCondition always{kConditionTrue};
    UiaCacheRequest request{&always, kTreeScopeElement, nullptr, 0, nullptr, 0, kElementModeFull};
    SAFEARRAY* data = nullptr;
    BSTR structure = nullptr;
    const HRESULT hr = UiaNavigate(from, direction, &always, &request, &data, &structure);
    if (FAILED(hr)) std::printf("UiaNavigate(%d): 0x%08lx\n", static_cast<int>(direction), static_cast<unsigned long>(hr));
    if (FAILED(hr) || data == nullptr) return nullptr;
    SysFreeString(structure);
    HUIANODE node = nullptr;
    LONG index[2] = {0, 0};
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(SafeArrayGetElement(data, index, &v))) UiaHUiaNodeFromVariant(&v, &node);
    // The node keeps its own reference; the array's is let go.
    if (node != nullptr && v.vt == VT_UNKNOWN) v.punkVal->AddRef();
    VariantClear(&v);
    SafeArrayDestroy(data);
    return node;
}

// The node and, to `depth` levels, those below it. Every handle is kept in
// `held` until the whole tree has been read: letting nodes go while walking
// stalled Wine's client.
client::UiaNode read(HUIANODE handle, int depth, std::vector<HUIANODE>& held) {
    client::UiaNode node;
    node.name = textProperty(handle, UIA_NamePropertyId);
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(UiaGetPropertyValue(handle, UIA_ControlTypePropertyId, &v)) && v.vt == VT_I4) node.controlType = v.lVal;
    VariantClear(&v);
    node.helpText = textProperty(handle, UIA_HelpTextPropertyId);
    node.fullDescription = textProperty(handle, UIA_FullDescriptionPropertyId);
    if (depth == 0) return node;
    for (HUIANODE child = navigate(handle, NavigateDirection_FirstChild); child != nullptr;
         child = navigate(child, NavigateDirection_NextSibling)) {
        held.push_back(child);
        node.children.push_back(read(child, depth - 1, held));
        if (node.children.size() > 200) break;  // never a loop
    }
    return node;
}

void checkTab(HWND hwnd, const window::TabKeys& keys) {
    HUIANODE rootHandle = nullptr;
    if (FAILED(UiaNodeFromHandle(hwnd, &rootHandle)) || rootHandle == nullptr) {
        fail("UiaNodeFromHandle gave no node");
        return;
    }
    // Down to the pages' elements; the selectors' lists are not read.
    std::vector<HUIANODE> held{rootHandle};
    const client::UiaNode root = read(rootHandle, 3, held);
    if (root.children.empty())
        std::printf("the window's node: automation id \"%s\", class \"%s\"\n",
                    utf8Of(textProperty(rootHandle, UIA_AutomationIdPropertyId)).c_str(),
                    utf8Of(textProperty(rootHandle, UIA_ClassNamePropertyId)).c_str());
    for (HUIANODE node : held) UiaNodeRelease(node);
    if (client::checkUiaTab(root, keys) != nullptr) std::printf("read %s through UI Automation\n", std::string(keys.title).c_str());
}

}  // namespace

int main() {
    const client::ComSession com;
    const HWND hwnd = client::findProgramWindow();
    if (hwnd == nullptr) return 1;
    for (const window::TabKeys& keys : window::kTabKeys) {
        if (!client::chooseTab(hwnd, wideOf(keys.title))) fail(std::string(keys.title) + ": could not be chosen");
        checkTab(hwnd, keys);
    }
    client::chooseTab(hwnd, wideOf(window::kTabKeys[0].title));
    return client::failures() == 0 ? 0 : 1;
}
