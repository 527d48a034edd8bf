// InitCommonControlsEx and InitCommonControls. The controls' classes are registered
// when the platform starts, as the library registers them when it is loaded; the calls
// only check their record.
#include <commctrl.h>

#include "base/last_error.h"

using namespace winplat;

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return TRUE;
}

void WINAPI InitCommonControls(void) {}
