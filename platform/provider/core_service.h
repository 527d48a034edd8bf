#pragma once
// The methods of the core service Sulan_NetService: client sets (BeginApply, Apply),
// the partitions of a port and their bandwidth shares, the system's warnings and the
// service state of an adapter.
#include "provider/method_call.h"

namespace winplat::provider {

// FollowupAction of an Apply whose changes take effect only after a restart.
inline constexpr long long kFollowupRestart = 2;

HRESULT RunCoreServiceMethod(MethodCall& call);

}  // namespace winplat::provider
