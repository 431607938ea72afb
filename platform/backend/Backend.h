// Presenting back-ends: the headless frame counter and the SDL window.
#pragma once

#include <vector>

#include "platform/types.h"

namespace plat {

// The displayed part of an external frame buffer (the 512-wide pan window,
// display height) converted from YCbCr 4:2:2 to RGB.
bool Present_XfbToRgb(const void* fb, std::vector<u8>* rgb, int* width, int* height);

// The window. Window_Available is false when the build has no SDL2.
bool Window_Available();
// Opens the window (4:3 or 16:9 at 480 lines, or the size and full screen
// of the settings in force); false without a display.
// bVsync: presents wait for the display's retrace (real-clock runs).
bool Window_Open(bool bWide, bool bVsync = false);
bool Window_IsOpen();
// Shows an RGB picture stretched to the largest 4:3 or 16:9 rectangle (the
// shape Window_Open was given) that the window holds, centred, with black
// bars beside or above and below it.
void Window_Show(const u8* rgb, int width, int height);
// Reads back what the window shows (RGB, window size).
bool Window_ReadBack(std::vector<u8>* rgb, int* width, int* height);
// The size of the picture as the window shows it (without its bars); false
// when no window is open.
bool Window_PictureSize(int* width, int* height);
// Handles window events; true once the user asked to close the window
// (close button or Escape). F11 and Alt+Enter toggle full screen here; a
// new size or full screen goes to the settings file.
bool Window_PollQuit();
// True once after the screenshot key (F10) was pressed.
bool Window_TakeScreenshotRequest();
void Window_Close();
// True when the window's keyboard has a key of this name (as the settings
// file names keys); without a window library, any name.
bool Window_KeyKnown(const char* name);

} // namespace plat
