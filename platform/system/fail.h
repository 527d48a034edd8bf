#pragma once
#include <windows.h>

#include <string_view>

#include "base/faults.h"

namespace winplat::system {

// True when a test armed a failure for this call of `api`; the armed code is then
// the thread's last error.
inline bool FailedByTest(std::string_view api) {
  if (auto code = faults::Take(api)) {
    SetLastError(static_cast<DWORD>(*code));
    return true;
  }
  return false;
}

}  // namespace winplat::system
