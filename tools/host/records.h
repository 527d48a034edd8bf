#pragma once
// Instances as text: each property's value as a user reads it.
#include <wbemidl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qorhost {

struct Record {
  std::wstring path;                                                             // __RELPATH
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> properties;  // none: null

  const std::optional<std::wstring>* Find(const std::wstring& name) const;
};

// The instance's own properties (no system ones) in the class's order.
Record RecordOf(IWbemClassObject* object);

}  // namespace qorhost
