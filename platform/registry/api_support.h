#pragma once
// Pieces the key and value calls share.
#include <windows.h>

#include <optional>
#include <string_view>

#include "base/faults.h"

namespace winplat::registry {

// The result a test armed for this call, if any.
inline std::optional<LSTATUS> InjectedFailure(std::string_view api) {
  if (std::optional<long long> result = faults::Take(api)) return static_cast<LSTATUS>(*result);
  return std::nullopt;
}

// Copies a name with its terminator into a buffer of *chars characters; on
// success *chars becomes the name's length. A short buffer is left as it was.
inline LSTATUS CopyName(std::wstring_view name, LPWSTR buffer, LPDWORD chars) {
  if (name.size() + 1 > *chars) return ERROR_MORE_DATA;
  name.copy(buffer, name.size());
  buffer[name.size()] = L'\0';
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace winplat::registry
