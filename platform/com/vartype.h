#pragma once
// What the variant type codes allow: which are valid in a VARIANT, which can be array
// elements and how large those are.
#include <windows.h>

namespace winplat::com {

bool IsValidVariantType(VARTYPE vt);

// Bytes of one array element of type vt; 0 when vt cannot be an element.
ULONG ElementSize(VARTYPE vt);

}  // namespace winplat::com
