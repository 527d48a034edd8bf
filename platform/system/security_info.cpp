// The owner of the objects a process creates, and reading it back through a handle.
#include <aclapi.h>

#include <cstring>

#include "base/handles.h"
#include "base/last_error.h"
#include "sync/waitable.h"
#include "system/profile.h"
#include "system/token.h"

namespace winplat::system {

SidBytes DefaultOwner() {
  LockedProfile profile;
  const std::shared_ptr<Token>& token = profile->processToken;
  if (!token) return {};
  return OwnerOf(*token);
}

namespace {

// The self-relative layout: the fixed part, then the owner SID at OwnerOffset.
struct RelativeDescriptor {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  DWORD OwnerOffset;
  DWORD GroupOffset;
  DWORD SaclOffset;
  DWORD DaclOffset;
};
constexpr WORD kSelfRelative = 0x8000;

}  // namespace
}  // namespace winplat::system

using namespace winplat;
using namespace winplat::system;

DWORD WINAPI GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                             PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                             PSECURITY_DESCRIPTOR* ppSecurityDescriptor) {
  if (FailedByTest("GetSecurityInfo")) return GetLastError();
  if (ObjectType != SE_KERNEL_OBJECT) return ERROR_INVALID_PARAMETER;
  if (SecurityInfo & ~static_cast<SECURITY_INFORMATION>(OWNER_SECURITY_INFORMATION)) return ERROR_NOT_SUPPORTED;
  // The parts point into the descriptor, so a part without it could never be freed.
  if ((ppsidOwner || ppsidGroup || ppDacl || ppSacl) && !ppSecurityDescriptor) return ERROR_INVALID_PARAMETER;
  auto object = ReferenceHandleAs<sync::Waitable>(handle);
  if (!object) return ReferenceHandle(handle) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE;
  if ((SecurityInfo & OWNER_SECURITY_INFORMATION) && !(HandleAccess(handle) & READ_CONTROL))
    return ERROR_ACCESS_DENIED;
  if (!ppSecurityDescriptor) return ERROR_SUCCESS;
  const bool withOwner = (SecurityInfo & OWNER_SECURITY_INFORMATION) && !object->owner.empty();
  const size_t size = sizeof(RelativeDescriptor) + (withOwner ? object->owner.size() : 0);
  auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, size));
  if (!block) return ERROR_NOT_ENOUGH_MEMORY;
  auto* descriptor = reinterpret_cast<RelativeDescriptor*>(block);
  descriptor->Revision = 1;
  descriptor->Control = kSelfRelative;
  if (withOwner) {
    descriptor->OwnerOffset = sizeof(RelativeDescriptor);
    std::memcpy(block + sizeof(RelativeDescriptor), object->owner.data(), object->owner.size());
  }
  if (ppsidOwner) *ppsidOwner = withOwner ? block + sizeof(RelativeDescriptor) : nullptr;
  if (ppsidGroup) *ppsidGroup = nullptr;
  if (ppDacl) *ppDacl = nullptr;
  if (ppSacl) *ppSacl = nullptr;
  *ppSecurityDescriptor = block;
  return ERROR_SUCCESS;
}
