#pragma once
// Failures as most of the platform's functions report them: through the calling
// thread's last error, beside a result that says the call failed.
#include <windows.h>

#include <string_view>

namespace winplat {

// Sets the last error and gives `result`, so that a failure reads as one return.
template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// Whether a test armed a failure for this call of `api` (base/faults.h); the armed
// code is then the thread's last error.
bool FailedByTest(std::string_view api);

}  // namespace winplat
