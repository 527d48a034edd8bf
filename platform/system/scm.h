#pragma once
// The handles of the Service Control Manager, a table of their own apart from the
// kernel's (CloseServiceHandle, not CloseHandle, releases them).
#include <cstddef>

namespace winplat::system {

size_t OpenServiceHandleCount();

}  // namespace winplat::system
