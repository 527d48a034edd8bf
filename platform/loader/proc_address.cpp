// GetProcAddress.
#include <dlfcn.h>

#include "base/last_error.h"
#include "loader/builtin_registry.h"
#include "loader/module_table.h"

namespace winplat::loader {
namespace {

FARPROC NotFound(DWORD error) {
  SetLastError(error);
  return nullptr;
}

FARPROC FromBuiltin(const BuiltinModule& builtin, LPCSTR name) {
  bool byOrdinal = IS_INTRESOURCE(name);
  WORD ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  for (const BuiltinExport& entry : builtin.exports)
    if (byOrdinal ? (entry.ordinal && entry.ordinal == ordinal) : entry.name == name) return entry.proc;
  return NotFound(ERROR_PROC_NOT_FOUND);
}

// Only what the image itself defines: the host's linker would also answer with the
// symbols of the image's dependencies.
FARPROC FromImage(void* library, HMODULE base, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return NotFound(ERROR_PROC_NOT_FOUND);
  void* symbol = dlsym(library, name);
  Dl_info info{};
  if (!symbol || !dladdr(symbol, &info) || info.dli_fbase != static_cast<void*>(base))
    return NotFound(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(symbol);
}

}  // namespace
}  // namespace winplat::loader

using namespace winplat;
using namespace winplat::loader;

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (FailedByTest("GetProcAddress")) return nullptr;
  if (!lpProcName) return NotFound(ERROR_INVALID_PARAMETER);
  auto guard = LockLoader();
  Module* module = FindModule(hModule);
  if (!module || !module->IsImage()) return NotFound(ERROR_MOD_NOT_FOUND);
  switch (module->kind) {
    case ModuleKind::Builtin:
      return FromBuiltin(*module->builtin, lpProcName);
    case ModuleKind::SharedObject:
      return FromImage(module->library, module->handle, lpProcName);
    case ModuleKind::MainProgram: {
      void* program = dlopen(nullptr, RTLD_NOW);
      FARPROC proc = FromImage(program, module->handle, lpProcName);
      dlclose(program);
      return proc;
    }
    case ModuleKind::ResourceOnly:
      break;
  }
  return NotFound(ERROR_PROC_NOT_FOUND);
}
