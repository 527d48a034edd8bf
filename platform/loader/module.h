#pragma once
// A module of the process as the loader keeps it.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "resources/resource_set.h"

namespace winplat::loader {

struct BuiltinModule;

enum class ModuleKind {
  MainProgram,
  SharedObject,  // an ELF image mapped by the host's dynamic linker
  ResourceOnly,  // a container of resources and nothing else
  Builtin,       // a system library implemented by the stand-in
};

struct Module {
  ModuleKind kind = ModuleKind::ResourceOnly;
  HMODULE handle = nullptr;
  std::wstring path;     // the Windows path it was loaded from
  std::string identity;  // the file it is, whatever the spelling of its path
  void* library = nullptr;  // the dynamic linker's handle of a shared object
  const BuiltinModule* builtin = nullptr;
  std::shared_ptr<const resources::ResourceSet> resources;
  unsigned references = 1;
  uint64_t sequence = 0;  // load order, so a reset unloads in reverse
  bool dataFile = false;  // mapped for its resources only
  bool pinned = false;
  bool attached = false;  // DllMain(DLL_PROCESS_ATTACH) ran and succeeded
  bool threadCallsDisabled = false;

  bool IsImage() const { return !dataFile; }
};

}  // namespace winplat::loader
