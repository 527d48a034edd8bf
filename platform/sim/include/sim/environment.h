#pragma once
#include <optional>
#include <string>

namespace sim::environment {

// Sets (or with no value removes) a variable of the machine's environment.
void Set(const std::wstring& name, std::optional<std::wstring> value);

}  // namespace sim::environment
