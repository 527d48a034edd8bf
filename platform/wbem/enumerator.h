#pragma once
// IEnumWbemClassObject over the answer of a query or an instance enumeration, taken
// whole when the call was made. Each Next hands out new class objects with copies.
#include <wbemcli.h>

#include <vector>

#include "wbem/repository.h"

namespace winplat::wbem {

struct EnumeratorOptions {
  bool forwardOnly = false;  // WBEM_FLAG_FORWARD_ONLY: no Reset, no Clone
  bool withAmended = false;  // WBEM_FLAG_USE_AMENDED_QUALIFIERS
};

// A new enumerator with one reference for the caller.
IEnumWbemClassObject* NewEnumerator(std::vector<ObjectRef> objects, EnumeratorOptions options);

}  // namespace winplat::wbem
