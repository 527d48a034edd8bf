#pragma once
// System libraries that the stand-in implements in code: an area registers the
// exports of its library once (from a namespace-scope object), and LoadLibraryW of
// the library's path in the system folder, GetModuleHandleW and GetProcAddress then
// find them. A file at that path in the machine's drives, when there is one, gives
// the library its resources.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace winplat::loader {

struct BuiltinExport {
  std::string name;
  FARPROC proc = nullptr;
  WORD ordinal = 0;  // 0: reachable by name only
};

// The entry point of a built-in library that does work of its own when it is loaded
// and unloaded (DLL_PROCESS_ATTACH and DLL_PROCESS_DETACH, as DllMain gets them); FALSE
// on attach refuses the load.
using BuiltinEntry = BOOL (*)(HMODULE module, DWORD reason);

// `fileName` is the library's file name in the system folder ("version.dll"), or a
// full path. A library that is `alwaysLoaded` (ntdll.dll, kernel32.dll) is mapped in
// every process from the start, so GetModuleHandleW finds it without a load.
void RegisterBuiltinModule(std::wstring_view fileName, std::vector<BuiltinExport> exports,
                           bool alwaysLoaded = false, BuiltinEntry entry = nullptr);

}  // namespace winplat::loader
