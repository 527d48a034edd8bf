#include "warningpartition.h"

namespace {

// A code read from the provider as a negative int still names the same warning.
bool HasCode(const WarningMessage& cWarning, UINT uCode) { return static_cast<UINT>(cWarning.ErrorCode) == uCode; }

}  // namespace

BOOL FindWarningCode(const std::vector<WarningMessage>& vWarnings, UINT uCode, UINT* puIndex) {
  *puIndex = 0xFFFFFFFF;
  for (size_t i = 0; i < vWarnings.size(); ++i) {
    if (!HasCode(vWarnings[i], uCode)) continue;
    *puIndex = static_cast<UINT>(i);
    return TRUE;
  }
  return FALSE;
}

BOOL RemoveWarningCode(std::vector<WarningMessage>& vWarnings, UINT uCode) {
  BOOL bRemoved = FALSE;
  for (size_t i = vWarnings.size(); i-- > 0;) {
    if (!HasCode(vWarnings[i], uCode)) continue;
    vWarnings.erase(vWarnings.begin() + static_cast<std::ptrdiff_t>(i));
    bRemoved = TRUE;
  }
  return bRemoved;
}
