#pragma once
// The grammar of Windows drive paths, apart from any file system: how a path given
// by a caller becomes the one absolute form that every other part of the area uses.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winplat::files {

inline bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The absolute form of `path` ("C:\dir\name", a drive letter in upper case, one
// backslash between names, no "." or ".." left, "C:\" for a root), resolved against
// `currentDirectory` (itself absolute). A trailing separator is kept, as the platform
// keeps it. UNC and device paths have no place in the sandbox and give nullopt, as
// does an empty path; "\\?\C:\..." is taken as "C:\...".
std::optional<std::wstring> MakeFull(std::wstring_view path, std::wstring_view currentDirectory);

// An absolute path taken apart: its drive letter and its names, in order.
struct PathParts {
  wchar_t drive = L'C';
  std::vector<std::wstring> names;
};
PathParts Split(std::wstring_view fullPath);

// Where the last name of an absolute path starts (its length when the path ends
// with a separator or is a root).
size_t LastNameOffset(std::wstring_view fullPath);

// The folder that holds the last name: "C:\a" for "C:\a\b", "C:\" for "C:\a".
std::wstring ParentOf(std::wstring_view fullPath);

// Whether a name can be stored as a file or folder name (no wildcards, no
// characters the platform reserves).
bool IsValidName(std::wstring_view name);

}  // namespace winplat::files
