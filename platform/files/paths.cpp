#include "files/paths.h"

#include "base/text.h"

namespace winplat::files {
namespace {

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool HasDrive(std::wstring_view path) { return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':'; }

// Appends the names of `relative` to `names`, folding "." and ".."; a ".." at a
// root stays at the root, as the platform has it.
void AppendNames(std::wstring_view relative, std::vector<std::wstring>& names) {
  size_t i = 0;
  while (i < relative.size()) {
    while (i < relative.size() && IsSeparator(relative[i])) ++i;
    size_t end = i;
    while (end < relative.size() && !IsSeparator(relative[end])) ++end;
    std::wstring_view name = relative.substr(i, end - i);
    if (name == L"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != L".") {
      names.emplace_back(name);
    }
    i = end;
  }
}

// Whether the last name written in `path` is "." or "..", which never leave a
// trailing separator behind.
bool EndsWithDots(std::wstring_view path) {
  size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  std::wstring_view last = path.substr(start);
  return last == L"." || last == L"..";
}

std::wstring Join(wchar_t drive, const std::vector<std::wstring>& names) {
  std::wstring result{drive, L':', L'\\'};
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) result += L'\\';
    result += names[i];
  }
  return result;
}

}  // namespace

std::optional<std::wstring> MakeFull(std::wstring_view path, std::wstring_view currentDirectory) {
  if (path.empty()) return std::nullopt;
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == L'?' && IsSeparator(path[3])) {
    path.remove_prefix(4);
    if (!HasDrive(path)) return std::nullopt;
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return std::nullopt;

  PathParts current = Split(currentDirectory);
  wchar_t drive = current.drive;
  std::vector<std::wstring> names;
  std::wstring_view rest = path;
  if (HasDrive(path)) {
    drive = text::FoldAsciiUpper(path[0]);
    rest = path.substr(2);
    // "X:name" is relative to the current folder of that drive; the stand-in keeps
    // one current folder, so another drive starts at its root.
    if ((rest.empty() || !IsSeparator(rest[0])) && drive == current.drive) names = current.names;
  } else if (!IsSeparator(path[0])) {
    names = current.names;
  }
  AppendNames(rest, names);
  std::wstring full = Join(drive, names);
  if (!names.empty() && IsSeparator(path.back()) && !EndsWithDots(path.substr(0, path.size() - 1)))
    full += L'\\';
  return full;
}

PathParts Split(std::wstring_view fullPath) {
  PathParts parts;
  if (HasDrive(fullPath)) {
    parts.drive = text::FoldAsciiUpper(fullPath[0]);
    fullPath.remove_prefix(2);
  }
  AppendNames(fullPath, parts.names);
  return parts;
}

size_t LastNameOffset(std::wstring_view fullPath) {
  size_t start = fullPath.size();
  while (start > 0 && !IsSeparator(fullPath[start - 1]) && fullPath[start - 1] != L':') --start;
  return start;
}

std::wstring ParentOf(std::wstring_view fullPath) {
  PathParts parts = Split(fullPath);
  if (!parts.names.empty()) parts.names.pop_back();
  return Join(parts.drive, parts.names);
}

bool IsValidName(std::wstring_view name) {
  if (name.empty()) return false;
  for (wchar_t c : name) {
    if (c < 32) return false;
    switch (c) {
      case L'<': case L'>': case L':': case L'"': case L'|': case L'?': case L'*': case L'\\': case L'/':
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace winplat::files
