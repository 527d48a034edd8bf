// The provider's own state and its part of the world's reset.
#include "provider/state.h"

#include "base/world.h"
#include "wbem/repository.h"

namespace winplat::provider {
namespace {

ProviderState& Stored() {
  static ProviderState* state = new ProviderState{1, {}, {}, DefaultRestartSettings()};  // lives for the whole process
  return *state;
}

const ResetHook resetProvider(ResetRank::Provider, [] {
  std::lock_guard guard(wbem::RepositoryLock());
  Stored() = ProviderState{1, {}, {}, DefaultRestartSettings()};
});

}  // namespace

ProviderState& State() { return Stored(); }

std::set<std::wstring, text::LessNoCase> DefaultRestartSettings() {
  // Queue and virtual-function counts, partitioning and DCB are set up when the driver starts.
  return {L"*VMQ", L"*Sriov", L"*NumVFs", L"VMQueues", L"NICPartitioning", L"DCB"};
}

}  // namespace winplat::provider
