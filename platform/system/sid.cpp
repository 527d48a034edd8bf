#include "system/sid.h"

#include <cstring>

#include "base/last_error.h"


namespace winplat::system {

SidBytes MakeSid(BYTE authority, std::initializer_list<DWORD> subAuthorities) {
  SidBytes bytes(offsetof(SID, SubAuthority) + subAuthorities.size() * sizeof(DWORD));
  auto* sid = reinterpret_cast<SID*>(bytes.data());
  sid->Revision = SID_REVISION;
  sid->SubAuthorityCount = static_cast<BYTE>(subAuthorities.size());
  sid->IdentifierAuthority.Value[5] = authority;
  std::memcpy(bytes.data() + offsetof(SID, SubAuthority), subAuthorities.begin(),
              subAuthorities.size() * sizeof(DWORD));
  return bytes;
}

size_t SidLength(const void* sid) {
  if (!sid) return 0;
  const auto* s = static_cast<const SID*>(sid);
  if (s->Revision != SID_REVISION || s->SubAuthorityCount > SID_MAX_SUB_AUTHORITIES) return 0;
  return offsetof(SID, SubAuthority) + s->SubAuthorityCount * sizeof(DWORD);
}

}  // namespace winplat::system

using namespace winplat;
using namespace winplat::system;

BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority, BYTE nSubAuthorityCount,
                                     DWORD nSubAuthority0, DWORD nSubAuthority1, DWORD nSubAuthority2,
                                     DWORD nSubAuthority3, DWORD nSubAuthority4, DWORD nSubAuthority5,
                                     DWORD nSubAuthority6, DWORD nSubAuthority7, PSID* pSid) {
  if (FailedByTest("AllocateAndInitializeSid")) return FALSE;
  if (!pIdentifierAuthority || !pSid || nSubAuthorityCount > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD all[8] = {nSubAuthority0, nSubAuthority1, nSubAuthority2, nSubAuthority3,
                        nSubAuthority4, nSubAuthority5, nSubAuthority6, nSubAuthority7};
  // A plain allocation, so that a SID never given back to FreeSid shows as a leak.
  auto* sid = static_cast<SID*>(::operator new(offsetof(SID, SubAuthority) + nSubAuthorityCount * sizeof(DWORD)));
  sid->Revision = SID_REVISION;
  sid->SubAuthorityCount = nSubAuthorityCount;
  sid->IdentifierAuthority = *pIdentifierAuthority;
  std::memcpy(reinterpret_cast<BYTE*>(sid) + offsetof(SID, SubAuthority), all, nSubAuthorityCount * sizeof(DWORD));
  *pSid = sid;
  return TRUE;
}

PVOID WINAPI FreeSid(PSID pSid) {
  ::operator delete(pSid);
  return nullptr;
}

BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2) {
  size_t length = SidLength(pSid1);
  return length != 0 && length == SidLength(pSid2) && std::memcmp(pSid1, pSid2, length) == 0;
}
