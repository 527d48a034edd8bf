#pragma once
// The sandbox: every drive of the machine is a folder of the host, all of them in
// one folder per process. Names are found without regard to case, as the platform
// finds them, and new names keep the case they were given.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace winplat::files {

inline constexpr wchar_t kWindowsDirectory[] = L"C:\\Windows";
inline constexpr wchar_t kSystemDirectory[] = L"C:\\Windows\\System32";

// The host folder of this process's sandbox, made on first use and removed when the
// process ends.
std::filesystem::path Root();

// The absolute Windows path of `windowsPath` from the current folder; empty when the
// path cannot be made absolute (empty, UNC or device paths).
std::wstring FullPath(std::wstring_view windowsPath);

// The host path of a Windows path: the existing entry whose names match without
// regard to case, or where a new entry of that name would go. nullopt when the path
// is malformed or has no place in the sandbox.
std::optional<std::filesystem::path> ToHostPath(std::wstring_view windowsPath);

// The Windows path of a host path inside the sandbox; empty for any other path.
std::wstring ToWindowsPath(const std::filesystem::path& hostPath);

// Where a Windows path lives, with what the platform's error codes need to know.
struct Location {
  DWORD error = ERROR_SUCCESS;  // why the path has no place here (ERROR_INVALID_NAME, ERROR_BAD_NETPATH)
  std::wstring full;            // the absolute Windows path
  std::filesystem::path host;
  bool parentExists = false;    // every folder above the last name exists

  explicit operator bool() const { return error == ERROR_SUCCESS; }
  bool IsRoot() const;
  // The platform's code for a missing entry: the file, or a folder on the way to it.
  DWORD MissingError() const { return parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND; }
};
Location Locate(std::wstring_view windowsPath);

// Makes every missing folder of an absolute Windows path, reusing the ones that
// exist under another case; the host folder, or nullopt when the path is malformed
// or a file stands in the way.
std::optional<std::filesystem::path> MakeFolders(std::wstring_view fullPath);

std::wstring CurrentDirectory();
void ChangeCurrentDirectory(std::wstring fullPath);

}  // namespace winplat::files
