// uia_client
// The program's window read from another process through UI Automation's
// flat client API, the part of it Wine 8.0 has: UiaNodeFromHandle, then
// UiaNavigate down and along the tree and UiaGetPropertyValue for names,
// control types and descriptions. Each tab is read against a table made
// from the core; the tabs are chosen through MSAA (Wine 8.0 gives no
// pattern to a UI Automation client). Exit status 1 on any difference.
#include <windows.h>
#include <objbase.h>
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/colour_tables.h"
#include "core/evaluation.h"
#include "gui/platform/win32/uia_declarations.h"
#include "tests/windows/screen_reader_client.h"
#include "window/window_layout.h"

// The flat client API, from UIAutomationCoreApi.h.
extern "C" {
enum ConditionType { ConditionType_True = 0 };
struct UiaCondition {
    ConditionType type;
};
enum TreeScope { TreeScope_Element = 1 };
enum AutomationElementMode { AutomationElementMode_Full = 1 };
struct UiaCacheRequest {
    UiaCondition* viewCondition;
    TreeScope scope;
    PROPERTYID* properties;
    int propertyCount;
    PATTERNID* patterns;
    int patternCount;
    AutomationElementMode mode;
};
HRESULT WINAPI UiaNodeFromHandle(HWND hwnd, HUIANODE* node);
HRESULT WINAPI UiaNavigate(HUIANODE node, NavigateDirection direction, UiaCondition* condition, UiaCacheRequest* request,
                           SAFEARRAY** data, BSTR* structure);
HRESULT WINAPI UiaGetPropertyValue(HUIANODE node, PROPERTYID property, VARIANT* value);
BOOL WINAPI UiaNodeRelease(HUIANODE node);
HRESULT WINAPI UiaHUiaNodeFromVariant(VARIANT* value, HUIANODE* node);
}

namespace {

namespace uia = gui::platform::win32::uia;
using client::defaultColours;
using client::fail;
using client::headingOf;
using client::utf8Of;
using client::wideOf;

// One node of the client's tree, read once.
struct Node {
    HUIANODE handle = nullptr;
    std::wstring name;
    LONG controlType = 0;
    std::wstring helpText;
    std::wstring fullDescription;
    std::vector<Node> children;
};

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
    UiaCondition always{ConditionType_True};
    UiaCacheRequest request{&always, TreeScope_Element, nullptr, 0, nullptr, 0, AutomationElementMode_Full};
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

Node read(HUIANODE handle, int depth) {
    Node node;
    node.handle = handle;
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
        node.children.push_back(read(child, depth - 1));
        if (node.children.size() > 200) break;  // never a loop
    }
    return node;
}

void release(Node& node) {
    for (Node& child : node.children) release(child);
    if (node.handle != nullptr) UiaNodeRelease(node.handle);
}

// What the client saw, when it is not what was expected.
void dump(const Node& node, int depth) {
    std::printf("%*s%ld \"%s\"\n", depth * 2, "", static_cast<long>(node.controlType), utf8Of(node.name).c_str());
    for (const Node& child : node.children) dump(child, depth + 1);
}

const Node* find(const Node& from, LONG type, const std::wstring& name) {
    for (const Node& child : from.children) {
        if (child.controlType == type && child.name == name) return &child;
        if (const Node* deeper = find(child, type, name)) return deeper;
    }
    return nullptr;
}

// Tabs are chosen as a screen reader on Wine would: through MSAA.
bool chooseTab(HWND hwnd, const std::wstring& title) {
    IAccessible* client = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&client))))
        return false;
    bool done = false;
    // The tab list is the client's first child; its children the tabs.
    VARIANT first;
    VariantInit(&first);
    first.vt = VT_I4;
    first.lVal = 1;
    IDispatch* listDispatch = nullptr;
    IAccessible* list = nullptr;
    if (SUCCEEDED(client->get_accChild(first, &listDispatch)) && listDispatch != nullptr &&
        SUCCEEDED(listDispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&list)))) {
        LONG count = 0;
        list->get_accChildCount(&count);
        for (LONG i = 1; i <= count && !done; ++i) {
            VARIANT id;
            VariantInit(&id);
            id.vt = VT_I4;
            id.lVal = i;
            IDispatch* tabDispatch = nullptr;
            IAccessible* tab = nullptr;
            if (FAILED(list->get_accChild(id, &tabDispatch)) || tabDispatch == nullptr) continue;
            tabDispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&tab));
            tabDispatch->Release();
            if (tab == nullptr) continue;
            VARIANT self;
            VariantInit(&self);
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            BSTR name = nullptr;
            if (SUCCEEDED(tab->get_accName(self, &name)) && name != nullptr && title == name) {
                done = SUCCEEDED(tab->accDoDefaultAction(self));
                for (int wait = 0; done && wait < 100; ++wait) {
                    VARIANT state;
                    if (SUCCEEDED(tab->get_accState(self, &state)) && (state.lVal & STATE_SYSTEM_SELECTED) != 0) break;
                    Sleep(100);
                }
            }
            SysFreeString(name);
            tab->Release();
        }
        list->Release();
    }
    if (listDispatch != nullptr) listDispatch->Release();
    client->Release();
    Sleep(300);
    return done;
}

void checkTab(HWND hwnd, const window::TabKeys& keys) {
    const std::string where(keys.title);
    HUIANODE rootHandle = nullptr;
    if (FAILED(UiaNodeFromHandle(hwnd, &rootHandle)) || rootHandle == nullptr) {
        fail("UiaNodeFromHandle gave no node");
        return;
    }
    // Down to the pages' elements; the selectors' lists are not read.
    Node root = read(rootHandle, 3);
    if (root.children.empty())
        std::printf("the window's node: automation id \"%s\", class \"%s\"\n",
                    utf8Of(textProperty(rootHandle, UIA_AutomationIdPropertyId)).c_str(),
                    utf8Of(textProperty(rootHandle, UIA_ClassNamePropertyId)).c_str());
    if (root.name != wideOf(window::kWindowTitle)) fail("the window's node is named \"" + utf8Of(root.name) + "\"");
    // Only the model's elements under the window: none of Tk's own windows
    // as a pane or window of its own.
    constexpr LONG kPane = 50033;
    for (const Node& child : root.children)
        if (child.controlType == uia::kWindow || child.controlType == kPane || child.controlType == 0)
            fail(where + ": a window or pane under the window");
    const Node* tabs = nullptr;
    for (const Node& child : root.children)
        if (child.controlType == uia::kTab) tabs = &child;
    if (tabs == nullptr) {
        fail(where + ": no tab list under the window");
        dump(root, 0);
        release(root);
        return;
    }
    std::vector<std::wstring> titles;
    for (const Node& tab : tabs->children) {
        if (tab.controlType != uia::kTabItem) fail("a tab list child of control type " + std::to_string(tab.controlType));
        titles.push_back(tab.name);
    }
    if (titles.size() != window::kTabKeys.size()) fail(where + ": " + std::to_string(titles.size()) + " tab items");
    const Node* page = find(*tabs, uia::kTabItem, wideOf(keys.title));
    if (page == nullptr) {
        fail(where + ": no tab item");
        release(root);
        return;
    }
    const core::SlotColours colours = defaultColours(keys.scheme);
    const core::ResultLines lines = core::evaluateBands(keys.scheme, colours).lines;
    std::size_t boxes = 0;
    for (const Node& element : page->children) boxes += element.controlType == uia::kComboBox ? 1 : 0;
    if (boxes != core::slotsOf(keys.scheme).size()) fail(where + ": " + std::to_string(boxes) + " combo boxes");
    for (const core::BandSlot& slot : core::slotsOf(keys.scheme)) {
        const std::wstring name = headingOf(slot.number);
        const std::string what = where + " " + utf8Of(name);
        const Node* box = find(*page, uia::kComboBox, name);
        if (box == nullptr) {
            fail(what + ": no combo box");
            continue;
        }
        if (box->fullDescription != wideOf(lines.deger1)) fail(what + ": full description \"" + utf8Of(box->fullDescription) + "\"");
        if (box->helpText != wideOf(lines.deger1)) fail(what + ": help text \"" + utf8Of(box->helpText) + "\"");
        if (find(*page, uia::kText, name) == nullptr) fail(what + ": no heading text");
    }
    for (const std::string& line : {lines.deger1, lines.deger2})
        if (find(*page, uia::kText, wideOf(line)) == nullptr) fail(where + ": no text \"" + line + "\"");
    std::size_t images = 0;
    for (const Node& element : page->children) images += element.controlType == uia::kImage ? 1 : 0;
    if (images != 1) fail(where + ": " + std::to_string(images) + " images");
    if (find(root, uia::kButton, wideOf(window::kExitEvent)) == nullptr) fail("no button \"Çıkış\"");
    std::printf("read %s through UI Automation\n", where.c_str());
    release(root);
}

}  // namespace

int main() {
    const client::ComSession com;
    const HWND hwnd = client::findProgramWindow();
    if (hwnd == nullptr) return 1;
    for (const window::TabKeys& keys : window::kTabKeys) {
        if (!chooseTab(hwnd, wideOf(keys.title))) fail(std::string(keys.title) + ": could not be chosen");
        checkTab(hwnd, keys);
    }
    chooseTab(hwnd, wideOf(window::kTabKeys[0].title));
    return client::failures() == 0 ? 0 : 1;
}
