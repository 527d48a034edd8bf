#pragma once
// The platform's error reporting as the file functions share it (Fail and
// FailedByTest are the base area's).
#include <windows.h>

#include <string_view>

#include "base/last_error.h"
#include "files/sandbox.h"

namespace winplat::files {

// The platform's code for a host error met at `location`.
DWORD FromErrno(int error, const Location& location);

// Copies text out as most of the platform's path functions do: the length without
// the terminator when it fits, else the size needed with it (and nothing copied).
DWORD CopyOut(std::wstring_view text, LPWSTR buffer, DWORD size);

}  // namespace winplat::files
