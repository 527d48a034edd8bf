// AdjustWindowRectEx and the frame of the default WM_NCCALCSIZE.
#include "user32/frame.h"

#include "base/last_error.h"

namespace winplat::user32 {
namespace {

// Works out the frame around a client area from the style bits and the system metrics. FrameInsets
// sums the parts; ClientInside shrinks a window rectangle by them and AdjustWindowRectEx grows a
// client rectangle. The caption test compares the whole mask because WS_CAPTION is WS_BORDER and
// WS_DLGFRAME together, so a border alone must not count.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The border proper: a sizing frame (with the padded border), a dialog frame, or a
// thin border.
LONG BorderThickness(DWORD style, DWORD exStyle) {
  // The first match wins. A captioned window contains WS_DLGFRAME, so without a sizing frame it
  // gets the fixed frame, never the thin border.
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXFIXEDFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

}  // namespace

RECT FrameInsets(DWORD style, DWORD exStyle, bool withScrollBars) {
  LONG border = BorderThickness(style, exStyle);
  if (exStyle & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
  RECT insets{border, border, border, border};
  if (HasCaption(style))
    insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (withScrollBars) {
    if (style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  return insets;
}

RECT ClientInside(const RECT& window, DWORD style, DWORD exStyle) {
  RECT insets = FrameInsets(style, exStyle, true);
  RECT client{window.left + insets.left, window.top + insets.top, window.right - insets.right,
              window.bottom - insets.bottom};
  // A window smaller than its frame gets an empty client area, not an inverted one: left 8 and
  // right 2 become 8 and 8.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  if (!lpRect) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  // As on the platform, the scroll bars are not counted here.
  RECT insets = FrameInsets(dwStyle, dwExStyle, false);
  lpRect->left -= insets.left;
  // The menu is no part of FrameInsets, so one menu height is added here.
  lpRect->top -= insets.top + (bMenu ? GetSystemMetrics(SM_CYMENU) : 0);
  lpRect->right += insets.right;
  lpRect->bottom += insets.bottom;
  return TRUE;
}
