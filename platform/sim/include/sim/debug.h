#pragma once
#include <string>
#include <vector>

namespace sim::debug {

// Every text passed to OutputDebugString since the last reset or clear.
std::vector<std::wstring> Output();
void ClearOutput();
void SetDebuggerPresent(bool present);

}  // namespace sim::debug
