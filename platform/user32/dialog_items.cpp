// The controls of a dialog by id (GetDlgItem and the SetDlgItem/GetDlgItem family, the
// button helpers) and the dialog units (MapDialogRect, GetDialogBaseUnits).
#include <cwchar>
#include <string>

#include "base/last_error.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

// The system font's base units: its height and average character width (gdi32's
// metrics give 16 and 8).
constexpr LONG kSystemBaseX = 8;
constexpr LONG kSystemBaseY = 16;

}  // namespace
}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

// Only direct children are searched, in list order, so the first one wins when two share an id.
// The helpers below look controls up through this function. It drops the lock on return, so their
// messages are sent without it.
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  std::lock_guard guard(Lock());
  Window* dialog = FindLocked(hDlg);
  if (!dialog) return Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  for (HWND child : dialog->children)
    if (Window* w = FindLocked(child); w && static_cast<int>(w->id) == nIDDlgItem) return child;
  return Fail<HWND>(ERROR_CONTROL_ID_NOT_FOUND, nullptr);
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hWnd);
  // Both exits return 0, but only this one is a failure. The desktop is refused like an unknown
  // handle.
  if (!window || IsDesktop(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  // A top-level window has no id (its slot holds its menu).
  if (IsTopLevelLocked(*window)) return 0;
  return static_cast<int>(window->id);
}

LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  // A missing control also gives 0, so the result alone does not separate it from a message that
  // answered 0.
  return control ? SendMessageW(control, Msg, wParam, lParam) : 0;
}

BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  return control ? SetWindowTextW(control, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  if (!control) {
    // The buffer is emptied even when the control is missing, so a caller that ignores the result
    // still reads a terminated string.
    if (lpString && cchMax > 0) lpString[0] = L'\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(control, lpString, cchMax));
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  // The same bits give different text: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when
  // not.
  std::wstring text = bSigned ? std::to_wstring(static_cast<int>(uValue)) : std::to_wstring(uValue);
  return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

// The text is a decimal number, after leading blanks, with a sign when `bSigned`.
UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  // Cleared first so that every early return below reports failure. A returned 0 is a real zero
  // only when this flag ends up TRUE.
  if (lpTranslated) *lpTranslated = FALSE;
  wchar_t text[64];
  if (!GetDlgItemTextW(hDlg, nIDDlgItem, text, 64)) return 0;
  const wchar_t* p = text;
  while (*p == L' ' || *p == L'\t') ++p;
  bool negative = false;
  if (bSigned && (*p == L'-' || *p == L'+')) negative = *p++ == L'-';
  if (*p < L'0' || *p > L'9') return 0;
  unsigned long long value = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    value = value * 10 + static_cast<unsigned>(*p - L'0');
    // Testing after each digit keeps `value` far below 64-bit overflow. The signed limit is the
    // magnitude of the lowest int: "-2147483648" passes, while "2147483648" passes here and is
    // refused after the loop.
    if (value > (bSigned ? 0x80000000ull : 0xFFFFFFFFull)) return 0;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  // Only blanks may follow the digits, so "12 " gives 12 and "12ab" fails.
  if (*p) return 0;
  if (bSigned && !negative && value > 0x7FFFFFFFull) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  // The negation is done in 64 bits because 2147483648 does not fit in an int. "-5" comes back as
  // 0xFFFFFFFB.
  return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND button = GetDlgItem(hDlg, nIDButton);
  if (!button) return FALSE;
  SendMessageW(button, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  return static_cast<UINT>(SendDlgItemMessageW(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  // The range is inclusive and ids without a control are skipped. With 10 to 12 and a check id of
  // 11, 10 and 12 are cleared. A check id outside the range clears them all.
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (HWND button = GetDlgItem(hDlg, id))
      SendMessageW(button, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  if (!lpRect) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  LONG x = 0, y = 0;
  {
    std::lock_guard guard(Lock());
    Window* window = FindLocked(hDlg);
    if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    if (!window->dialog) return Fail(ERROR_WINDOW_NOT_DIALOG, FALSE);
    // A base of zero falls back to the system font's unit.
    x = window->dialog->baseX ? window->dialog->baseX : kSystemBaseX;
    y = window->dialog->baseY ? window->dialog->baseY : kSystemBaseY;
  }
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height. MulDiv rounds to nearest: 50 units give 100 pixels at base 8, and 88 (from 87.5) at
  // base 7.
  lpRect->left = MulDiv(lpRect->left, x, 4);
  lpRect->right = MulDiv(lpRect->right, x, 4);
  lpRect->top = MulDiv(lpRect->top, y, 8);
  lpRect->bottom = MulDiv(lpRect->bottom, y, 8);
  return TRUE;
}

// The width goes in the low word and the height in the high word: 0x00100008.
LONG WINAPI GetDialogBaseUnits(void) { return MAKELONG(kSystemBaseX, kSystemBaseY); }
