#pragma once
// The process environment of the machine being played (not the host's).
#include <optional>
#include <string>
#include <string_view>

namespace winplat::environment {

std::optional<std::wstring> Get(std::wstring_view name);
void Set(std::wstring_view name, std::optional<std::wstring> value);
// Replaces %NAME% references that are defined; others stay as they stand.
std::wstring Expand(std::wstring_view text);

}  // namespace winplat::environment
