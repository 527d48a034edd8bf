// LoadLibraryW, LoadLibraryExW and FreeLibrary.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "base/last_error.h"
#include "loader/builtin_registry.h"
#include "loader/module_table.h"
#include "loader/paths.h"

namespace winplat::loader {
namespace {

constexpr DWORD kDataFlags = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                             LOAD_LIBRARY_AS_IMAGE_RESOURCE;
constexpr DWORD kKnownFlags = DONT_RESOLVE_DLL_REFERENCES | kDataFlags | LOAD_WITH_ALTERED_SEARCH_PATH |
                              LOAD_IGNORE_CODE_AUTHZ_LEVEL | LOAD_LIBRARY_SEARCH_SYSTEM32;

HMODULE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

HMODULE AddReference(Module& module) {
  if (!module.pinned) ++module.references;
  return module.handle;
}

// The platform's code for a shared object the host's linker refused.
DWORD DlopenError() {
  const char* message = dlerror();
  if (message && std::strstr(message, "undefined symbol")) return ERROR_PROC_NOT_FOUND;
  if (message && std::strstr(message, "cannot open shared object")) return ERROR_MOD_NOT_FOUND;
  return ERROR_BAD_EXE_FORMAT;
}

void* BaseOf(void* library) {
  link_map* map = nullptr;
  Dl_info info{};
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(map->l_ld, &info)) return nullptr;
  return info.dli_fbase;
}

std::shared_ptr<const resources::ResourceSet> NoResources() {
  return std::make_shared<resources::ResourceSet>(std::vector<BYTE>{});
}

HMODULE LoadAsData(const LocatedLibrary& found, DWORD flags) {
  // A module already mapped as an image serves its resources itself.
  if (!(flags & LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE)) {
    std::string identity = found.host.empty() ? BuiltinIdentity(found.path) : FileIdentity(found.host);
    if (Module* loaded = FindImageByIdentity(identity)) return AddReference(*loaded);
  }
  auto module = std::make_unique<Module>();
  module->kind = found.builtin ? ModuleKind::Builtin : ModuleKind::ResourceOnly;
  module->path = found.path;
  module->dataFile = true;
  if (found.host.empty()) {
    module->resources = NoResources();
  } else {
    DWORD error = ERROR_SUCCESS;
    auto file = resources::ReadModuleFile(found.host, error);
    if (!file) return Fail(error);
    module->resources = file->resources;
  }
  return AddModule(std::move(module), (flags & LOAD_LIBRARY_AS_IMAGE_RESOURCE) ? 2 : 1).handle;
}

HMODULE Attach(Module& entered) {
  if (!CallDllMain(entered, DLL_PROCESS_ATTACH, nullptr)) {
    // The platform lets a refusing library clean up before it is unmapped.
    entered.attached = true;
    UnloadModule(entered, false);
    return Fail(ERROR_DLL_INIT_FAILED);
  }
  entered.attached = true;
  return entered.handle;
}

HMODULE LoadAsImage(const LocatedLibrary& found, DWORD flags) {
  std::string identity = found.builtin ? BuiltinIdentity(found.path) : FileIdentity(found.host);
  if (Module* loaded = FindImageByIdentity(identity)) return AddReference(*loaded);

  auto module = std::make_unique<Module>();
  module->path = found.path;
  module->identity = identity;
  module->resources = NoResources();
  if (found.builtin) {
    module->kind = ModuleKind::Builtin;
    module->builtin = found.builtin;
    DWORD ignored = ERROR_SUCCESS;
    if (!found.host.empty())
      if (auto file = resources::ReadModuleFile(found.host, ignored)) module->resources = file->resources;
    return Attach(AddModule(std::move(module)));
  }

  DWORD error = ERROR_SUCCESS;
  auto file = resources::ReadModuleFile(found.host, error);
  if (!file) return Fail(error);
  module->resources = file->resources;
  if (!file->isElf) {
    module->kind = ModuleKind::ResourceOnly;
    return AddModule(std::move(module)).handle;
  }

  module->kind = ModuleKind::SharedObject;
  module->library = dlopen(found.host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module->library) return Fail(DlopenError());
  module->handle = static_cast<HMODULE>(BaseOf(module->library));
  if (!module->handle) {
    dlclose(module->library);
    return Fail(ERROR_BAD_EXE_FORMAT);
  }
  Module& entered = AddModule(std::move(module));
  if (flags & DONT_RESOLVE_DLL_REFERENCES) return entered.handle;
  return Attach(entered);
}

HMODULE Load(LPCWSTR name, HANDLE file, DWORD flags) {
  if (!name || !*name || file || (flags & ~kKnownFlags)) return Fail(ERROR_INVALID_PARAMETER);
  auto guard = LockLoader();
  std::wstring fileName = WithDefaultExtension(name);
  bool asData = flags & kDataFlags;
  // A bare name that is already loaded is not searched for again.
  if (!asData && !HasFolder(fileName))
    if (Module* loaded = FindImageByFileName(fileName)) return AddReference(*loaded);
  DWORD error = ERROR_SUCCESS;
  auto found = LocateLibrary(fileName, flags, error);
  if (!found) return Fail(error);
  return asData ? LoadAsData(*found, flags) : LoadAsImage(*found, flags);
}

}  // namespace
}  // namespace winplat::loader

using namespace winplat;
using namespace winplat::loader;

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
  if (FailedByTest("LoadLibraryW")) return nullptr;
  return Load(lpLibFileName, nullptr, 0);
}

HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  if (FailedByTest("LoadLibraryExW")) return nullptr;
  return Load(lpLibFileName, hFile, dwFlags);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  auto guard = LockLoader();
  Module* module = hLibModule ? FindModule(hLibModule) : nullptr;
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  if (module->pinned) return TRUE;
  if (--module->references == 0) UnloadModule(*module, false);
  return TRUE;
}
