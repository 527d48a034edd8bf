/*
 * Registers control classes, sends controls' notifications to their parents, and measures and
 * paints their text. Notifications are sent, not posted, so the parent's handler runs to its end
 * before the call returns and may have changed or destroyed the control by then. Measuring and
 * painting choose the font in the same way, a null one meaning the system font, so sizes agree
 * with what is drawn. Nothing is kept here between calls.
 */
#include "comctl32/control.h"

#include "user32/classes.h"

namespace winplat::comctl32 {

void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT style) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.style = style;
  description.lpfnWndProc = proc;
  description.lpszClassName = name;
  user32::RegisterSystemClass(description);
}

LRESULT NotifyCommand(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
  HWND parent = GetParent(control);
  // The header is filled in before the check for a parent, so the caller finds it complete either
  // way.
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header.code = code;
  if (!parent) return 0;
  return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

HBRUSH ControlBrush(HWND control, UINT message, HDC dc) {
  HWND parent = GetParent(control);
  auto wParam = reinterpret_cast<WPARAM>(dc);
  auto lParam = reinterpret_cast<LPARAM>(control);
  LRESULT brush = parent ? SendMessageW(parent, message, wParam, lParam) : 0;
  // A parent that leaves the message alone gives the system's colours.
  if (!brush) brush = DefWindowProcW(control, message, wParam, lParam);
  return reinterpret_cast<HBRUSH>(brush);
}

LRESULT TakeFont(HFONT& font, HWND control, WPARAM wParam, LPARAM lParam) {
  font = reinterpret_cast<HFONT>(wParam);
  if (LOWORD(lParam)) InvalidateRect(control, nullptr, TRUE);
  return 0;
}

HFONT FontOr(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

SIZE TextSize(HFONT font, std::wstring_view text) {
  SIZE size{};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, FontOr(font));
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  // The earlier object goes back before the context is deleted, so the caller's font is not left
  // selected in it.
  SelectObject(dc, previous);
  DeleteDC(dc);
  return size;
}

LONG LineHeight(HFONT font) {
  TEXTMETRICW metrics{};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, FontOr(font));
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  DeleteDC(dc);
  return metrics.tmHeight;
}

bool IsKeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

void PaintText(HWND control, UINT colorMessage, HFONT font, std::wstring_view text) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(control, &paint);
  if (!dc) return;
  RECT client;
  GetClientRect(control, &client);
  // The parent gets this same paint context with the message, so text colours its handler sets
  // there still hold for the TextOutW below.
  FillRect(dc, &client, ControlBrush(control, colorMessage, dc));
  HGDIOBJ previous = SelectObject(dc, FontOr(font));
  if (!text.empty()) TextOutW(dc, 0, 0, text.data(), static_cast<int>(text.size()));
  SelectObject(dc, previous);
  EndPaint(control, &paint);
}

}  // namespace winplat::comctl32
