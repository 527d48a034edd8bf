#pragma once
// IWbemQualifierSet over the qualifiers of a class, a property or a method, as they
// stood when the set was asked for.
#include <wbemcli.h>

#include "wbem/repository.h"

namespace winplat::wbem {

// A new qualifier set with one reference for the caller. Amended qualifiers are left out
// unless the object was fetched with them; an instance shows its class's qualifiers as
// propagated ones.
IWbemQualifierSet* NewQualifierSet(const Qualifiers& qualifiers, bool withAmended, bool ofInstance);

// A qualifier seen the way IWbemQualifierSet shows it; none when it is hidden.
bool QualifierVisible(const Qualifier& qualifier, bool withAmended);

}  // namespace winplat::wbem
