#include "base/last_error.h"

#include "base/faults.h"

namespace winplat {

bool FailedByTest(std::string_view api) {
  std::optional<long long> armed = faults::Take(api);
  if (!armed) return false;
  SetLastError(static_cast<DWORD>(*armed));
  return true;
}

}  // namespace winplat
