#pragma once
// IWbemContext: named VARIANT values in the order they were first set (CLSID_WbemContext).
#include <wbemcli.h>

#include "wbem/provider.h"

namespace winplat::wbem {

// A new, empty context with one reference for the caller.
IWbemContext* NewContext();

// The values a context of ours holds now, for the provider and the journal; empty for a
// null context or one that is not ours. Values of a type WMI does not carry are left out.
NamedValues ContextValues(IWbemContext* context);

}  // namespace winplat::wbem
