#pragma once
// How large an X desktop wants things drawn, and where its windows may go.

#include <optional>

#include "gui/geometry.h"

struct _XDisplay;  // Xlib's Display

namespace gui {

// A screen whose size in millimetres gives a DPI outside these bounds has a
// made-up size (some projectors and virtual screens report one), not a real one.
inline constexpr double kLeastPlausibleScreenDpi = 48;
inline constexpr double kMostPlausibleScreenDpi = 600;
// A DPI setting's value as Xft reads it: its first number, whatever follows
// ("192 dpi", "192" and a carriage return); nothing when it does not start
// with a positive number.
std::optional<double> dpiFromSetting(const char* value);

// The `Xft.dpi` setting in a resource database given as text (the form of the
// RESOURCE_MANAGER property), looked up as Xft looks it up.
std::optional<double> xftDpiFromResources(const char* resources);

// The DPI a screen's size in pixels and millimetres gives; nothing when that
// size is missing or implausible.
std::optional<double> screenDpi(int widthPixels, int widthMillimetres, int heightPixels, int heightMillimetres);

// The desktop's DPI: `Xft.dpi` as Xft itself reads it (the display's resource
// database), through which desktop settings daemons announce their scale;
// else the DPI the screen reports from its size; else 96.
double desktopDpi(_XDisplay* display, int screen);

// The desktop's DPI as it is now: `Xft.dpi` read afresh from the root
// window's RESOURCE_MANAGER property (the display's own database keeps what
// it was when the display was opened), else the screen's, else 96.
double currentDesktopDpi(_XDisplay* display, int screen);

// Where windows may go: the window manager's work area for the current
// desktop (_NET_WORKAREA), else the whole screen.
ScreenArea workArea(_XDisplay* display, int screen);

}  // namespace gui
