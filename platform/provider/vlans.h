#pragma once
// The method of Sulan_VLAN: ValidateSetting checks a setting of the VLAN (its frame
// size, its identifier).
#include "provider/method_call.h"

namespace winplat::provider {

HRESULT RunVlanMethod(MethodCall& call);

}  // namespace winplat::provider
