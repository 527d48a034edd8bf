#pragma once
// The process's modules as tests see them. Paths are Windows paths; failures throw
// std::runtime_error.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sim::loader {

// The path GetModuleFileNameW(NULL) reports (by default C:\Windows\System32\mmc.exe);
// its folder is the first the library search looks in.
void SetMainProgramPath(const std::wstring& windowsPath);

struct LoadedModule {
  std::wstring path;
  HMODULE handle = nullptr;
  unsigned references = 0;
  bool pinned = false;
  bool dataFile = false;  // loaded with one of the LOAD_LIBRARY_AS_ flags
  bool builtin = false;
  bool threadCallsDisabled = false;
};

// Every module loaded besides the main program and the system libraries mapped in
// every process, in load order.
std::vector<LoadedModule> LoadedModules();

// From now on GetProcAddress does not find the export in the library of that file name
// ("TeamPane.dll", any case), as in an older version of the library that lacks it.
void HideExport(const std::wstring& fileName, const std::string& exportName);

// Copies a file of the build (a shared object or a resource module) into the
// machine's drives at a Windows path, making the folders it needs.
void InstallFile(const std::filesystem::path& builtFile, const std::wstring& windowsPath);

}  // namespace sim::loader
