#include "devicesheet.h"

// No window matches; answers so until the sheet search is built.
HWND FindWindowByTitle(const std::wstring&, const wchar_t*, const size_t&) { return nullptr; }

BOOL IsWindowTitleMatched(UINT, const wchar_t*, const wchar_t*, const std::vector<std::wstring>&,
                          const std::vector<std::wstring>&, const wchar_t*, const size_t&) {
  return FALSE;
}

BOOL FindDevicePropertySheet(UINT, const std::vector<std::wstring>&, const std::vector<std::wstring>&, const wchar_t*,
                             const size_t&, bool, HWND*) {
  return FALSE;
}
