#pragma once
// Client sets: BeginApply opens one, the writes of calls whose context carries its
// handle in "ClientSetId" wait in it, and Apply stores them in their order and closes
// it. A call whose ClientSetId is 0 (or missing) writes at once.
#include <string>
#include <string_view>
#include <vector>

#include "provider/state.h"
#include "wbem/provider.h"

namespace winplat::provider {

// A write of one property of a stored instance, typed as the class declares it.
HeldWrite PropertyWrite(const wbem::Object& instance, std::wstring_view property, std::vector<wbem::Scalar> items,
                        std::wstring setting = {});

long long ClientSetOf(const wbem::CallContext& call);
long long OpenClientSet();

// The writes go to the call's client set, or into the store at once outside one;
// WBEM_E_INVALID_CONTEXT (nothing written) when the call names a set that is not open.
HRESULT Submit(wbem::Namespace& ns, const wbem::CallContext& call, std::vector<HeldWrite> writes);

// Stores the set's writes and closes it; whether an applied change needs a restart.
// A handle that names no open set applies nothing.
bool ApplyClientSet(wbem::Namespace& ns, long long handle);

}  // namespace winplat::provider
