#include "provider/provider.h"

#include <sim/provider.h>

#include <mutex>

#include "provider/core_service.h"
#include "provider/names.h"
#include "provider/state.h"
#include "provider/warnings.h"
#include "wbem/repository.h"

namespace sim::provider {
namespace pv = winplat::provider;

static_assert(kFollowupRestart == pv::kFollowupRestart);
static_assert(kWarningValueRefused == pv::kWarningValueRefused &&
              kWarningSettingReadOnly == pv::kWarningSettingReadOnly &&
              kWarningUnknownSetting == pv::kWarningUnknownSetting && kWarningTeamingMode == pv::kWarningTeamingMode &&
              kWarningUnknownMember == pv::kWarningUnknownMember && kWarningBandwidth == pv::kWarningBandwidth);

void Install(const std::wstring& nspace) {
  std::lock_guard guard(winplat::wbem::RepositoryLock());
  pv::Install(nspace);
}

void ScriptWarning(const std::wstring& method, const Warning& warning, const std::wstring& setting) {
  std::lock_guard guard(winplat::wbem::RepositoryLock());
  pv::State().scripted.push_back({method, setting,
                                  pv::Warning{warning.errorCode, warning.messageText, warning.messageType,
                                              warning.messageAction, warning.reserved, warning.reserved2}});
}

void ClearScriptedWarnings() {
  std::lock_guard guard(winplat::wbem::RepositoryLock());
  pv::State().scripted.clear();
}

void SetNeedsRestart(const std::wstring& caption, bool needed) {
  std::lock_guard guard(winplat::wbem::RepositoryLock());
  if (needed)
    pv::State().restartSettings.insert(caption);
  else
    pv::State().restartSettings.erase(caption);
}

size_t OpenClientSets() {
  std::lock_guard guard(winplat::wbem::RepositoryLock());
  return pv::State().openSets.size();
}

}  // namespace sim::provider
