#pragma once
// The test-facing side of drawing: what was drawn, and the live counts of device
// contexts and drawing objects. Text sizes follow one rule: every character of a font
// is as wide as half its cell height (one pixel more when bold), and the cell height of
// a font of character height h is 1.2 h (so "MS Shell Dlg" at 8 points is 6 by 13).
#include <windows.h>

#include <string>
#include <vector>

namespace sim::gdi32 {

struct Drawing {
  enum class Kind { Blit, Text, Fill, Icon } kind;
  HWND window;  // the target's window; null for memory and screen device contexts
  bool memory;
  RECT target;
  HBITMAP bitmap;  // Blit: the bitmap selected into the source
  POINT source;
  DWORD rop;
  std::wstring text;
  COLORREF color;
  HICON icon;
};

// Every drawing call since the last reset, in order.
std::vector<Drawing> Drawings();

// The width and height of a bitmap handle (loaded, made or the stock one); 0 by 0 when
// it is none.
SIZE BitmapSize(HBITMAP bitmap);

}  // namespace sim::gdi32
