#pragma once
// What was drawn: nothing reaches a screen, so each drawing call is recorded with the
// window it drew into, for tests to read (sim/gdi32.h).
#include <windows.h>

#include <string>
#include <vector>

namespace winplat::gdi32 {

struct Drawing {
  enum class Kind { Blit, Text, Fill, Icon };
  explicit Drawing(Kind k) : kind(k) {}

  Kind kind;
  HWND window = nullptr;     // the target device context's window; null for memory and screen
  bool memory = false;       // drawn into a memory device context
  RECT target{};             // where, in the target's coordinates
  HBITMAP bitmap = nullptr;  // Blit: the bitmap selected into the source
  POINT source{};            // Blit: the source corner
  DWORD rop = 0;             // Blit: the raster operation
  std::wstring text;         // Text
  COLORREF color = 0;        // Fill: the brush's colour; Text: the text colour
  HICON icon = nullptr;      // Icon
};

void Record(HDC dc, Drawing drawing);
std::vector<Drawing> Drawings();

}  // namespace winplat::gdi32
