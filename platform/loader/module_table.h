#pragma once
// The modules of the process, keyed by handle, behind the loader lock.
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "loader/module.h"

namespace winplat::loader {

struct BuiltinModule;

inline constexpr wchar_t kDefaultMainProgramPath[] = L"C:\\Windows\\System32\\mmc.exe";

// The loader lock: every loader and resource function holds it while it looks at
// the table, and DllMain runs under it, as on the platform. It is recursive so that
// a DllMain may call back into the loader.
std::unique_lock<std::recursive_mutex> LockLoader();

// The lookups below require the lock. A null handle is the main program.
Module* FindModule(HMODULE handle);
// Modules mapped as images (not as data files) whose file name or full path match,
// without regard to case; the first one loaded wins.
Module* FindImageByFileName(std::wstring_view fileName);
Module* FindImageByPath(std::wstring_view fullPath);
Module* FindImageByIdentity(const std::string& identity);
// The module whose mapped image holds an address (shared objects and the main
// program).
Module* FindImageByAddress(const void* address);

// Enters a module. Unless the module already has a handle (the base address of a
// shared object), its handle is made from its own address and `tag` (1 for a data
// file, 2 for an image resource, as the platform tags them).
Module& AddModule(std::unique_ptr<Module> module, ULONG_PTR tag = 0);
// Runs DllMain(DLL_PROCESS_DETACH) when the module was attached, unmaps it and
// removes it from the table.
void UnloadModule(Module& module, bool processTerminating);

BOOL CallDllMain(const Module& module, DWORD reason, LPVOID reserved);

// The resources of a module (a null handle: the main program's), for the resource
// functions; null when no module has that handle. Takes the lock itself.
std::shared_ptr<const resources::ResourceSet> ModuleResources(HMODULE handle);

void MapAlwaysLoaded(const BuiltinModule& builtin);
void SetMainProgramPath(std::wstring path);
std::vector<const Module*> AllModules();

}  // namespace winplat::loader
