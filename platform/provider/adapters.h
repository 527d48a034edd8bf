#pragma once
// The methods of Sulan_PhysicalEthernetAdapter: the checks of a set of its settings,
// its warning bits, storage and driver facts and the identify request. The facts are
// the adapter's own properties (AdapterWarnings, HbaPath, NDISMajorVersion, ...), so a
// machine states them in its MOF and a test changes them there. The warning bits are
// answered whole, whatever checks the caller's mask asks for: callers test their bits.
#include "provider/method_call.h"

namespace winplat::provider {

HRESULT RunAdapterMethod(MethodCall& call);

}  // namespace winplat::provider
