#pragma once
// Security identifiers as bytes in the platform's layout.
#include <windows.h>

#include <initializer_list>

#include "system/token.h"

namespace winplat::system {

SidBytes MakeSid(BYTE authority, std::initializer_list<DWORD> subAuthorities);
// Size of a well-formed SID, 0 for anything else.
size_t SidLength(const void* sid);

}  // namespace winplat::system
