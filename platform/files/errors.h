#pragma once
// The platform's error reporting as the file functions share it.
#include <windows.h>

#include <string_view>

#include "files/sandbox.h"

namespace winplat::files {

// Sets the last error and gives `result`, so that a failure reads as one return.
template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// Whether a test armed a failure for this call of `api`; its code is then the last error.
bool Injected(std::string_view api);

// The platform's code for a host error met at `location`.
DWORD FromErrno(int error, const Location& location);

// Copies text out as most of the platform's path functions do: the length without
// the terminator when it fits, else the size needed with it (and nothing copied).
DWORD CopyOut(std::wstring_view text, LPWSTR buffer, DWORD size);

}  // namespace winplat::files
