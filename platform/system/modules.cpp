// The system libraries in which the system looks this area's functions up by name:
// both are mapped in every process, as on the platform.
#include <windows.h>
#include <winternl.h>

#include "loader/builtin.h"

namespace winplat::system {
namespace {

template <class Function>
FARPROC Export(Function* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(function));
}

struct Registration {
  Registration() {
    loader::RegisterBuiltinModule(L"ntdll.dll", {{"RtlGetVersion", Export(&RtlGetVersion)}}, true);
    loader::RegisterBuiltinModule(L"kernel32.dll", {{"GetNativeSystemInfo", Export(&GetNativeSystemInfo)}}, true);
  }
} const registration;

}  // namespace
}  // namespace winplat::system
