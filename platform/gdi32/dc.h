#pragma once
// Device contexts: a window's (GetDC, GetWindowDC, BeginPaint), the screen's and memory
// ones, each with the objects selected into it, its drawing modes and its saved states.
#include <windows.h>

#include <optional>
#include <vector>

namespace winplat::gdi32 {

struct DcState {
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HBITMAP bitmap = nullptr;  // memory device contexts only
  int mapMode = MM_TEXT;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
};

struct DeviceContext {
  HWND window = nullptr;  // null for the screen and for memory device contexts
  bool memory = false;
  DcState state;
  std::vector<DcState> saved;
};

// A window's device context, released by CloseWindowDC with the same window.
HDC OpenWindowDC(HWND window);
bool CloseWindowDC(HWND window, HDC dc);

std::optional<DeviceContext> FindDC(HDC dc);
bool IsDeviceContext(HDC dc);
// Whether an object is selected into any device context.
bool IsSelectedAnywhere(HGDIOBJ object);

}  // namespace winplat::gdi32
