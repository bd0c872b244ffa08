#pragma once
// The window routines of the programs with a small borderless window: dragging, polygon
// outlines, always on top, and the saved window place. Each program passes its own constants.

#include <filesystem>
#include <span>

#include "platform/forms/forms.h"
#include "platform/gfx/region.h"

namespace clocks {

using Point = platform::Region::Point;

// A window's fixed size and its outline: corner points relative to the window's top-left
// corner, filled with the alternate rule and clipped to the window's rectangle.
struct WindowShape {
    int width;
    int height;
    std::span<const Point> points;
};

inline constexpr Point kTessavelOutline[] = {{0, 6}, {0, 210}, {196, 210}, {210, 0}, {6, 0}};
inline constexpr Point kLumasolOutline[] = {{0, 2},     {0, 167},   {3, 170}, {227, 170},
                                            {230, 167}, {230, 2},   {228, 0}, {2, 0}};
inline constexpr Point kVinoreoOutline[] = {{0, 2},     {0, 301}, {2, 303}, {229, 303},
                                            {231, 301}, {232, 2}, {229, 0}, {2, 0}};
inline constexpr Point kDiarvoOutline[] = {{0, 5},     {0, 474}, {4, 479}, {251, 479},
                                           {255, 475}, {255, 4}, {251, 0}, {5, 0}};

inline constexpr WindowShape kTessavelShape{196, 210, kTessavelOutline};
inline constexpr WindowShape kLumasolShape{230, 170, kLumasolOutline};
inline constexpr WindowShape kVinoreoShape{232, 304, kVinoreoOutline};
inline constexpr WindowShape kDiarvoShape{255, 479, kDiarvoOutline};

// The octagon of either clock's popup-menu target.
inline constexpr Point kTimerDialOutline[] = {{37, 33},   {9, 104},   {37, 176}, {108, 204},
                                              {180, 176}, {208, 104}, {180, 33}, {108, 5}};
// The bath clock's exit button: the upper-right triangle.
inline constexpr Point kExitButtonOutline[] = {{0, 0}, {51, 51}, {51, 0}};
// The alarm and countdown character window: a frame with notched corners and tabs.
inline constexpr Point kCharacterWindowOutline[] = {
    {0, 7},     {0, 17},    {2, 18},    {6, 18},    {6, 206},   {1, 206},   {0, 207},   {0, 217},
    {1, 218},   {6, 218},   {6, 223},   {18, 223},  {18, 218},  {190, 218}, {190, 223}, {202, 223},
    {202, 218}, {207, 218}, {208, 217}, {208, 207}, {207, 206}, {202, 206}, {202, 18},  {207, 17},
    {208, 16},  {208, 7},   {207, 6},   {202, 6},   {202, 1},   {201, 0},   {191, 0},   {190, 1},
    {190, 6},   {18, 6},    {18, 1},    {17, 0},    {7, 0},     {6, 1},     {6, 6},     {1, 6}};

// The region of an outline inside a w x h rectangle.
platform::Region OutlineRegion(std::span<const Point> points, int width, int height);

// Called from a mouse-press handler while the button is held: the window follows the pointer
// until the button is released (timers keep ticking meanwhile).
void DragWindow(platform::Form& form);

// Moves the window to the screen's top-left corner at its fixed size and gives it its outline.
void ShapeWindow(platform::Form& form, const WindowShape& shape);

// Outlines of single controls and small windows; they neither move nor size their target.
void ShapeTimerDial(platform::PictureBox& target);
void ShapeExitButton(platform::PictureBox& target);
void ShapeCharacterWindow(platform::Form& form);

// Which calls of SetAlwaysOnTop write [Setting] "ZOrder": the dress-up clock writes it when
// asked to save, the bath clock when not asked to.
enum class ZOrderSaveRule { WhenSave, WhenNotSave };

// Changes only the window's always-on-top band (never activates, moves or sizes it), then
// writes "ZOrder" as the program's rule says. False when that write failed.
bool SetAlwaysOnTop(platform::Form& form, bool onTop, bool save, const std::filesystem::path& iniFile,
                    ZOrderSaveRule rule);

enum WindowPositionMode : int { kSavePosition = 0, kRestorePosition = 1 };

// Mode 0: writes the window's left and top, as the window system has the window now, under
// [Setting] "Left" and "Top", both in one rewrite of the file (a failure leaves both as they
// were and is not reported); where the window system does not tell the place, nothing. Mode 1: reads
// them (default "0") and moves the window there at the program's size; a value that is not a
// 32-bit number ends the restore before the window moves. Other modes: nothing.
void SaveRestoreWindowPosition(platform::Form& form, int mode, const std::filesystem::path& iniFile,
                               int width, int height);

}  // namespace clocks
