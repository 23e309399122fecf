#pragma once
// How large the desktop wants things drawn. Every pixel figure a program hands
// the layer is a pixel of a 96-DPI screen; the layer multiplies it by the
// scale that the desktop's DPI gives.

#include <optional>

#include "gui/elements.h"

struct _XDisplay;  // Xlib's Display

namespace gui {

// The DPI at which one of our pixels is one screen pixel.
inline constexpr double kBaseDpi = 96;
// Beyond this the figure is taken for a misconfigured desktop, not a screen.
inline constexpr double kLargestScale = 4;
// A screen whose size in millimetres gives a DPI outside these bounds has a
// made-up size (some projectors and virtual screens report one), not a real one.
inline constexpr double kLeastPlausibleScreenDpi = 48;
inline constexpr double kMostPlausibleScreenDpi = 600;
// What a window manager's frame (borders and title bar) may add to a window,
// in pixels of ours: the frame grows with the desktop's scale too.
inline constexpr Size kFrameAllowance{16, 48};

// dpi / 96 to the nearest quarter, never below 1 (screens that report 93 or
// 100 DPI stay at 1) nor above kLargestScale. A DPI that is not a positive
// number gives 1.
double scaleForDpi(double dpi);

// A pixel figure at 96 DPI, in screen pixels at `scale`.
int scaledPixels(int pixels, double scale);

// The largest quarter up to `scale`, and at least 1, at which a window of
// `window` pixels of ours, with a frame, fits in `area` screen pixels.
double fittingScale(double scale, Size window, Size area);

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

// Where windows may go: the window manager's work area for the current
// desktop (_NET_WORKAREA), else the whole screen.
Size workArea(_XDisplay* display, int screen);

}  // namespace gui
