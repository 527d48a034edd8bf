#pragma once
// How a library name becomes the file the loader maps: the default extension, the
// platform's search order, and what makes two paths the same module.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace winplat::loader {

struct BuiltinModule;

std::wstring_view FileNameOf(std::wstring_view path);
// ".DLL" added to a last name without an extension; a trailing "." means the name
// has none and is dropped.
std::wstring WithDefaultExtension(std::wstring_view name);
bool HasFolder(std::wstring_view name);

struct LocatedLibrary {
  std::wstring path;                         // full Windows path
  std::filesystem::path host;                // empty for a built-in without a file
  const BuiltinModule* builtin = nullptr;
};

// Finds a library: a full path as it stands; a bare name or a relative path in the
// program's folder, the system folder, the 16-bit system folder, the Windows folder,
// the current folder and the PATH folders, in that order (the system folder only,
// with LOAD_LIBRARY_SEARCH_SYSTEM32). Requires the loader lock.
std::optional<LocatedLibrary> LocateLibrary(std::wstring_view name, DWORD flags, DWORD& error);

std::string FileIdentity(const std::filesystem::path& host);
std::string BuiltinIdentity(std::wstring_view path);

}  // namespace winplat::loader
