// GetWindowTextW, GetWindowTextLengthW and SetWindowTextW. A window of this process
// answers WM_GETTEXT itself; the text of another process's window is read directly, as
// the platform does, so that a hung window there cannot block the reader.
#include <algorithm>
#include <string>

#include "base/last_error.h"
#include "user32/state.h"

namespace winplat::user32 {
namespace {

// Under Lock(): the stored text of another process's window; nullopt for this
// process's windows, which answer for themselves.
std::optional<std::wstring> ForeignTextLocked(const Window& window) {
  if (window.processId == CurrentProcess()) return std::nullopt;
  return window.text;
}

std::optional<std::wstring> ForeignText(HWND hwnd, bool& valid) {
  std::lock_guard guard(Lock());
  Window* window = FindLocked(hwnd);
  valid = window != nullptr;
  return window ? ForeignTextLocked(*window) : std::nullopt;
}

}  // namespace
}  // namespace winplat::user32

using namespace winplat;
using namespace winplat::user32;

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  bool valid = false;
  std::optional<std::wstring> foreign = ForeignText(hWnd, valid);
  if (!valid) {
    if (lpString && nMaxCount > 0) lpString[0] = L'\0';
    return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  }
  if (!lpString || nMaxCount <= 0) return 0;
  if (!foreign) return static_cast<int>(SendMessageW(hWnd, WM_GETTEXT, nMaxCount, reinterpret_cast<LPARAM>(lpString)));
  size_t count = std::min(foreign->size(), static_cast<size_t>(nMaxCount - 1));
  foreign->copy(lpString, count);
  lpString[count] = L'\0';
  return static_cast<int>(count);
}

int WINAPI GetWindowTextLengthW(HWND hWnd) {
  bool valid = false;
  std::optional<std::wstring> foreign = ForeignText(hWnd, valid);
  if (!valid) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
  if (foreign) return static_cast<int>(foreign->size());
  return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  if (!IsWindow(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  return static_cast<BOOL>(SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)));
}
