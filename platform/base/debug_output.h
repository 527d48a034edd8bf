#pragma once
// What the process sent to the debugger, kept for tests.
#include <string>
#include <vector>

namespace winplat::debug {

std::vector<std::wstring> Captured();
void ClearCaptured();
void SetDebuggerPresent(bool present);

}  // namespace winplat::debug
