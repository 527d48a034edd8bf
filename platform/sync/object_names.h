#pragma once
// The names of the process's sync objects, as a process of an interactive session
// sees them: a name without prefix or with "Local\" lives in the session's namespace,
// one with "Global\" in the machine's. Names are compared with case, as the platform
// compares them. The namespace keeps no object alive: a name lasts as long as its object.
#include <functional>
#include <string_view>

#include "sync/waitable.h"

namespace winplat::sync {

struct NameLookup {
  WaitableRef object;
  bool existed = false;
  DWORD error = ERROR_SUCCESS;  // set when there is no object
};

// Under Lock(): the object of that name and kind, or a new one from `make` entered
// under the name (unnamed when the name is null or empty).
NameLookup CreateNamedLocked(LPCWSTR name, std::string_view kind, const std::function<WaitableRef()>& make);
// Takes Lock() for CreateNamedLocked; a new object is owned as the process token says.
NameLookup CreateNamed(LPCWSTR name, std::string_view kind, const std::function<WaitableRef()>& make);
// Under Lock(): the object of that name and kind.
NameLookup OpenNamedLocked(LPCWSTR name, std::string_view kind);

// Objects that still carry a name.
size_t LiveNamedObjects();

// The part of CreateMutexW, CreateEventW and CreateSemaphoreW that they share: a
// handle with full access, and the last error telling whether the name existed.
HANDLE CreateObjectHandle(const char* api, LPCWSTR name, std::string_view kind, ACCESS_MASK allAccess,
                          const std::function<WaitableRef()>& make);
// The part of OpenMutexW, OpenEventW and OpenSemaphoreW that they share.
HANDLE OpenObjectHandle(const char* api, LPCWSTR name, std::string_view kind, ACCESS_MASK access);

}  // namespace winplat::sync
