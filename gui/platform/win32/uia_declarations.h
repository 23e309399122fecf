/*
 * Supplies the constants, COM provider interfaces and flat-function prototypes that a UI
 * Automation provider in C++ compiles against. The constants live in the uia namespace, while the
 * interfaces and functions stand at global scope, where the SDK would put them. Each interface
 * sits behind its own guard macro, so a header that already defines it wins and the block here is
 * skipped. The getter of IExpandCollapseProvider takes a different pointer type in the two cases,
 * so an implementer writes its override with ExpandCollapseValue, which names the right one.
 */
#pragma once
// What MinGW-w64's UI Automation headers leave out, declared from the
// published interface definitions (UIAutomationCore.idl,
// UIAutomationCoreApi.h): the control pattern interfaces this program
// provides, the control-type and event ids, and the flat API. Its own
// uiautomationcoreapi.h names a parameter `new` and cannot be included in C++.

#include <windows.h>
#include <oleacc.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

namespace gui::platform::win32::uia {

// Clients in other processes compare against these numbers, so they are fixed by UI Automation and
// cannot be renumbered.
inline constexpr CONTROLTYPEID kButton = 50000;
inline constexpr CONTROLTYPEID kComboBox = 50003;
inline constexpr CONTROLTYPEID kImage = 50006;
inline constexpr CONTROLTYPEID kListItem = 50007;
inline constexpr CONTROLTYPEID kList = 50008;
inline constexpr CONTROLTYPEID kMenu = 50009;
inline constexpr CONTROLTYPEID kMenuItem = 50011;
inline constexpr CONTROLTYPEID kTab = 50018;
inline constexpr CONTROLTYPEID kTabItem = 50019;
inline constexpr CONTROLTYPEID kText = 50020;
inline constexpr CONTROLTYPEID kGroup = 50026;
inline constexpr CONTROLTYPEID kWindow = 50032;

// These are the ids that UiaRaiseAutomationEvent takes; property ids go to
// UiaRaiseAutomationPropertyChangedEvent instead.
inline constexpr EVENTID kFocusChanged = 20005;
inline constexpr EVENTID kElementSelected = 20012;
inline constexpr EVENTID kInvoked = 20009;
inline constexpr EVENTID kMenuOpened = 20003;
inline constexpr EVENTID kMenuClosed = 20007;

inline constexpr PROPERTYID kExpandCollapseState = 30070;

// Arrives as the lParam of WM_GETOBJECT when a client wants the UI Automation root. It is
// negative, so compare it as a signed 32-bit value.
inline constexpr LONG kRootObjectId = -25;  // UiaRootObjectId
// The literal does not fit a signed 32-bit HRESULT, so the cast is needed; the result is negative,
// which is what FAILED tests for.
inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);  // UIA_E_ELEMENTNOTAVAILABLE
inline constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);     // UIA_E_INVALIDOPERATION
// Goes first in a runtime id array and makes UI Automation put the host window's own id in its
// place.
inline constexpr int kAppendRuntimeId = 3;  // UiaAppendRuntimeId

// StructureChangeType
inline constexpr int kChildAdded = 0;
inline constexpr int kChildRemoved = 1;

// Unscoped, so the values convert to int without a cast. Being in this namespace keeps it apart
// from a global enum of the same name, which is why the alias further down writes a leading `::`.
enum ExpandCollapseState { Collapsed = 0, Expanded = 1, PartiallyExpanded = 2, LeafNode = 3 };

}  // namespace gui::platform::win32::uia

// MinGW-w64 12 declares these itself (widl marks each as defined); 10 does not.
#ifndef __IInvokeProvider_INTERFACE_DEFINED__
#define __IInvokeProvider_INTERFACE_DEFINED__
// Callers reach the methods by vtable slot, after the three of IUnknown. The order and signatures
// in this and the following interfaces are therefore binary contract and must not be rearranged.
MIDL_INTERFACE("54fcb24b-e18e-47a2-b4d3-eccbe77599a2")
IInvokeProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
#ifdef __CRT_UUID_DECL
// Gives __uuidof its value under MinGW. The bytes must repeat the string above: b4d3-eccbe77599a2
// becomes 0xb4, 0xd3, 0xec, 0xcb and so on.
__CRT_UUID_DECL(IInvokeProvider, 0x54fcb24b, 0xe18e, 0x47a2, 0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2)
#endif
#endif
#ifndef __IValueProvider_INTERFACE_DEFINED__
#define __IValueProvider_INTERFACE_DEFINED__
MIDL_INTERFACE("c7935180-6fb3-4201-b174-7df73adbf64a")
IValueProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) = 0;
};
#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a)
#endif
#endif
#ifndef __ISelectionProvider_INTERFACE_DEFINED__
#define __ISelectionProvider_INTERFACE_DEFINED__
MIDL_INTERFACE("fb8b03af-3bdf-48d4-bd36-1a65793be168")
ISelectionProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** selection) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* multiple) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* required) = 0;
};
#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(ISelectionProvider, 0xfb8b03af, 0x3bdf, 0x48d4, 0xbd, 0x36, 0x1a, 0x65, 0x79, 0x3b, 0xe1, 0x68)
#endif
#endif
#ifndef __ISelectionItemProvider_INTERFACE_DEFINED__
#define __ISelectionItemProvider_INTERFACE_DEFINED__
MIDL_INTERFACE("2acad808-b2d4-452d-a407-91ff1ad167b2")
ISelectionItemProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** container) = 0;
};
#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(ISelectionItemProvider, 0x2acad808, 0xb2d4, 0x452d, 0xa4, 0x07, 0x91, 0xff, 0x1a, 0xd1, 0x67, 0xb2)
#endif
#endif
#ifdef __IExpandCollapseProvider_INTERFACE_DEFINED__
// MinGW-w64 12's interface hands out its own enum.
namespace gui::platform::win32::uia {
using ExpandCollapseValue = ::ExpandCollapseState;
}
#else
#define __IExpandCollapseProvider_INTERFACE_DEFINED__
// The state goes out through an int pointer here; an int is as wide as the enum on Windows, so the
// binary layout is the same.
MIDL_INTERFACE("d847d3a5-cab0-4a98-8c32-ecb45c59ad24")
IExpandCollapseProvider : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Expand() = 0;
    virtual HRESULT STDMETHODCALLTYPE Collapse() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ExpandCollapseState(int* state) = 0;
};
#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IExpandCollapseProvider, 0xd847d3a5, 0xcab0, 0x4a98, 0x8c, 0x32, 0xec, 0xb4, 0x5c, 0x59, 0xad, 0x24)
#endif
namespace gui::platform::win32::uia {
using ExpandCollapseValue = int;
}
#endif

// The flat API, from uiautomationcore.dll (import library made from
// uiautomationcore.def at build time).
extern "C" {
DECLARE_HANDLE(HUIANODE);
// Makes the LRESULT that a window procedure returns for WM_GETOBJECT; wParam and lParam are those
// of that message.
LRESULT WINAPI UiaReturnRawElementProvider(HWND hwnd, WPARAM wParam, LPARAM lParam, IRawElementProviderSimple* provider);
HRESULT WINAPI UiaHostProviderFromHwnd(HWND hwnd, IRawElementProviderSimple** provider);
// Lets a caller skip the work of raising events while no client is subscribed.
BOOL WINAPI UiaClientsAreListening();
HRESULT WINAPI UiaRaiseAutomationEvent(IRawElementProviderSimple* provider, EVENTID id);
HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple* provider, PROPERTYID id,
                                                      VARIANT before, VARIANT after);
}
