#pragma once
// The methods of Sulan_TeamOfAdapters: ValidateSetting checks a setting of a member
// adapter (Adapter set) or of the team itself, and ValidateAddAdapters a new member list
// under a teaming mode. A setting name the device has no setting of (such as a request
// that is no setting) is answered only by what tests scripted.
#include "provider/method_call.h"

namespace winplat::provider {

HRESULT RunTeamMethod(MethodCall& call);

}  // namespace winplat::provider
