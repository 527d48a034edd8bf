#include "loader/module_table.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <map>

#include "base/text.h"
#include "base/world.h"
#include "loader/builtin_registry.h"
#include "loader/paths.h"

namespace winplat::loader {
namespace {

struct LoaderState {
  std::recursive_mutex lock;
  std::map<ULONG_PTR, std::unique_ptr<Module>> modules;
  Module* main = nullptr;
  uint64_t nextSequence = 1;
};

// Where the main program's image starts, as the dynamic linker reports the start of
// every object's mapping; the first object it lists is the program.
HMODULE MainProgramBase() {
  ULONG_PTR base = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        ElfW(Addr) lowest = ~ElfW(Addr){0};
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_LOAD) lowest = std::min(lowest, info->dlpi_phdr[i].p_vaddr);
        *static_cast<ULONG_PTR*>(out) = info->dlpi_addr + lowest;
        return 1;
      },
      &base);
  return reinterpret_cast<HMODULE>(base);
}

Module& Enter(LoaderState& s, std::unique_ptr<Module> module, ULONG_PTR tag) {
  if (!module->handle) module->handle = reinterpret_cast<HMODULE>(reinterpret_cast<ULONG_PTR>(module.get()) | tag);
  module->sequence = s.nextSequence++;
  Module& entered = *module;
  s.modules[reinterpret_cast<ULONG_PTR>(entered.handle)] = std::move(module);
  return entered;
}

void AddMainProgram(LoaderState& s) {
  auto main = std::make_unique<Module>();
  main->kind = ModuleKind::MainProgram;
  main->handle = MainProgramBase();
  main->path = kDefaultMainProgramPath;
  main->identity = "main";
  main->pinned = true;
  main->resources = std::make_shared<resources::ResourceSet>(std::vector<BYTE>{});
  s.main = &Enter(s, std::move(main), 0);
}

LoaderState& State() {
  static LoaderState* state = [] {
    auto* s = new LoaderState;
    std::lock_guard guard(s->lock);
    AddMainProgram(*s);
    return s;
  }();
  return *state;
}

void UnloadEverything(LoaderState& s) {
  while (true) {
    Module* last = nullptr;
    for (auto& [handle, module] : s.modules)
      if (module.get() != s.main && (!last || module->sequence > last->sequence)) last = module.get();
    if (!last) break;
    UnloadModule(*last, true);
  }
}

const ResetHook resetLoader(ResetRank::Loader, [] {
  LoaderState& s = State();
  std::lock_guard guard(s.lock);
  UnloadEverything(s);
  s.main->path = kDefaultMainProgramPath;
  for (const BuiltinModule* builtin : AlwaysLoadedBuiltins()) MapAlwaysLoaded(*builtin);
});

}  // namespace

std::unique_lock<std::recursive_mutex> LockLoader() { return std::unique_lock(State().lock); }

Module* FindModule(HMODULE handle) {
  LoaderState& s = State();
  if (!handle) return s.main;
  auto it = s.modules.find(reinterpret_cast<ULONG_PTR>(handle));
  return it == s.modules.end() ? nullptr : it->second.get();
}

namespace {

template <class Match>
Module* FirstImage(Match match) {
  Module* found = nullptr;
  for (auto& [handle, module] : State().modules)
    if (module->IsImage() && match(*module) && (!found || module->sequence < found->sequence)) found = module.get();
  return found;
}

}  // namespace

Module* FindImageByFileName(std::wstring_view fileName) {
  return FirstImage([&](const Module& m) { return text::EqualsNoCase(FileNameOf(m.path), fileName); });
}

Module* FindImageByPath(std::wstring_view fullPath) {
  return FirstImage([&](const Module& m) { return text::EqualsNoCase(m.path, fullPath); });
}

Module* FindImageByIdentity(const std::string& identity) {
  return FirstImage([&](const Module& m) { return m.identity == identity; });
}

Module* FindImageByAddress(const void* address) {
  Dl_info info{};
  if (!address || !dladdr(address, &info) || !info.dli_fbase) return nullptr;
  Module* module = FindModule(static_cast<HMODULE>(info.dli_fbase));
  if (!module || !module->IsImage()) return nullptr;
  if (module->kind != ModuleKind::SharedObject && module->kind != ModuleKind::MainProgram) return nullptr;
  return module;
}

Module& AddModule(std::unique_ptr<Module> module, ULONG_PTR tag) { return Enter(State(), std::move(module), tag); }

BOOL CallDllMain(const Module& module, DWORD reason, LPVOID reserved) {
  if (module.kind == ModuleKind::Builtin && !module.dataFile)
    return module.builtin && module.builtin->entry ? module.builtin->entry(module.handle, reason) : TRUE;
  if (module.kind != ModuleKind::SharedObject || !module.library) return TRUE;
  using DllMainProc = BOOL (*)(HINSTANCE, DWORD, LPVOID);
  void* symbol = dlsym(module.library, "DllMain");
  Dl_info info{};
  // dlsym also searches the object's dependencies; only the module's own entry
  // point counts.
  if (!symbol || !dladdr(symbol, &info) || info.dli_fbase != static_cast<void*>(module.handle)) return TRUE;
  return reinterpret_cast<DllMainProc>(symbol)(module.handle, reason, reserved);
}

void UnloadModule(Module& module, bool processTerminating) {
  LoaderState& s = State();
  if (module.attached) {
    module.attached = false;
    CallDllMain(module, DLL_PROCESS_DETACH, processTerminating ? reinterpret_cast<LPVOID>(1) : nullptr);
  }
  if (module.library) dlclose(module.library);
  s.modules.erase(reinterpret_cast<ULONG_PTR>(module.handle));
}

std::shared_ptr<const resources::ResourceSet> ModuleResources(HMODULE handle) {
  auto guard = LockLoader();
  Module* module = FindModule(handle);
  return module ? module->resources : nullptr;
}

void MapAlwaysLoaded(const BuiltinModule& builtin) {
  LoaderState& s = State();
  std::lock_guard guard(s.lock);
  for (auto& [handle, module] : s.modules)
    if (module->builtin == &builtin) return;
  auto module = std::make_unique<Module>();
  module->kind = ModuleKind::Builtin;
  module->path = builtin.path;
  module->identity = BuiltinIdentity(builtin.path);
  module->builtin = &builtin;
  module->pinned = true;
  module->resources = std::make_shared<resources::ResourceSet>(std::vector<BYTE>{});
  AddModule(std::move(module));
}

void SetMainProgramPath(std::wstring path) {
  auto guard = LockLoader();
  State().main->path = std::move(path);
}

std::vector<const Module*> AllModules() {
  std::vector<const Module*> result;
  for (auto& [handle, module] : State().modules) result.push_back(module.get());
  std::sort(result.begin(), result.end(), [](const Module* a, const Module* b) { return a->sequence < b->sequence; });
  return result;
}

}  // namespace winplat::loader
