#pragma once
// Reading the security descriptor of an object through its handle.
#include <accctrl.h>
#include <securitybaseapi.h>
#include <winplat/api.h>

// The stand-in keeps the owner of named and unnamed sync objects (mutexes, events,
// semaphores) only: OWNER_SECURITY_INFORMATION of SE_KERNEL_OBJECT. The descriptor is
// one LocalAlloc block for LocalFree; *ppsidOwner points into it.
WINADVAPI DWORD WINAPI GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                                       PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                                       PSECURITY_DESCRIPTOR* ppSecurityDescriptor);
