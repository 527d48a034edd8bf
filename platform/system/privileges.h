#pragma once
// The privileges the platform knows, by name and by locally unique identifier.
#include <windows.h>

#include <optional>
#include <string_view>

namespace winplat::system {

std::optional<LUID> PrivilegeLuid(std::wstring_view name);
bool SameLuid(const LUID& a, const LUID& b);

}  // namespace winplat::system
