// GetProcAddress.
#include <dlfcn.h>

#include "base/last_error.h"
#include "loader/builtin_registry.h"
#include "loader/hidden_exports.h"
#include "loader/module_table.h"

namespace winplat::loader {
namespace {

FARPROC FromBuiltin(const BuiltinModule& builtin, LPCSTR name) {
  bool byOrdinal = IS_INTRESOURCE(name);
  WORD ordinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  for (const BuiltinExport& entry : builtin.exports)
    if (byOrdinal ? (entry.ordinal && entry.ordinal == ordinal) : entry.name == name) return entry.proc;
  return Fail(ERROR_PROC_NOT_FOUND, nullptr);
}

// Only what the image itself defines: the host's linker would also answer with the
// symbols of the image's dependencies.
FARPROC FromImage(void* library, HMODULE base, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return Fail(ERROR_PROC_NOT_FOUND, nullptr);
  void* symbol = dlsym(library, name);
  Dl_info info{};
  if (!symbol || !dladdr(symbol, &info) || info.dli_fbase != static_cast<void*>(base))
    return Fail(ERROR_PROC_NOT_FOUND, nullptr);
  return reinterpret_cast<FARPROC>(symbol);
}

}  // namespace
}  // namespace winplat::loader

using namespace winplat;
using namespace winplat::loader;

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (FailedByTest("GetProcAddress")) return nullptr;
  if (!lpProcName) return Fail(ERROR_INVALID_PARAMETER, nullptr);
  auto guard = LockLoader();
  Module* module = FindModule(hModule);
  if (!module || !module->IsImage()) return Fail(ERROR_MOD_NOT_FOUND, nullptr);
  if (!IS_INTRESOURCE(lpProcName) && IsHiddenExport(module->path, lpProcName))
    return Fail(ERROR_PROC_NOT_FOUND, nullptr);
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
  return Fail(ERROR_PROC_NOT_FOUND, nullptr);
}
