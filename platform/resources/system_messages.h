#pragma once
// The system's message table: the texts of the error codes this machine reports.
#include <windows.h>

#include <optional>
#include <string_view>

namespace winplat::resources {

// The text of a system error code or of an HRESULT (a FACILITY_WIN32 HRESULT reads
// as its error code), ending with a line break as the platform's texts do.
std::optional<std::wstring_view> SystemMessage(DWORD id);

}  // namespace winplat::resources
