#include "loader/paths.h"

#include <vector>

#include "base/environment.h"
#include "base/text.h"
#include "files/sandbox.h"
#include "loader/builtin_registry.h"
#include "loader/module_table.h"

namespace winplat::loader {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A drive, a root or a UNC prefix: the name is not looked for in the search folders.
bool IsAnchored(std::wstring_view name) {
  return (!name.empty() && IsSeparator(name[0])) || (name.size() >= 2 && name[1] == L':');
}

std::wstring FolderOf(std::wstring_view path) {
  size_t slash = path.find_last_of(L"\\/");
  return std::wstring(slash == std::wstring_view::npos ? std::wstring_view() : path.substr(0, slash));
}

std::vector<std::wstring> SearchFolders(DWORD flags) {
  std::wstring system = files::kSystemDirectory;
  if (flags & LOAD_LIBRARY_SEARCH_SYSTEM32) return {system};
  std::wstring windows = files::kWindowsDirectory;
  std::vector<std::wstring> folders = {FolderOf(FindModule(nullptr)->path), system, windows + L"\\System", windows,
                                       files::CurrentDirectory()};
  std::wstring path = environment::Get(L"PATH").value_or(L"");
  for (size_t start = 0; start <= path.size();) {
    size_t end = std::min(path.find(L';', start), path.size());
    if (end > start) folders.push_back(environment::Expand(path.substr(start, end - start)));
    start = end + 1;
  }
  return folders;
}

std::optional<LocatedLibrary> Existing(const std::wstring& candidate) {
  std::wstring full = files::FullPath(candidate);
  if (full.empty()) return std::nullopt;
  LocatedLibrary found{full, {}, FindBuiltin(full)};
  files::Location location = files::Locate(full);
  std::error_code ec;
  if (location && std::filesystem::is_regular_file(location.host, ec)) found.host = location.host;
  if (!found.builtin && found.host.empty()) return std::nullopt;
  return found;
}

}  // namespace

std::wstring_view FileNameOf(std::wstring_view path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

std::wstring WithDefaultExtension(std::wstring_view name) {
  std::wstring result(name);
  std::wstring_view last = FileNameOf(result);
  if (!last.empty() && last.back() == L'.')
    result.pop_back();
  else if (!last.empty() && last.find(L'.') == std::wstring_view::npos)
    result += L".DLL";
  return result;
}

bool HasFolder(std::wstring_view name) { return name.find_first_of(L"\\/:") != std::wstring_view::npos; }

std::optional<LocatedLibrary> LocateLibrary(std::wstring_view name, DWORD flags, DWORD& error) {
  error = ERROR_MOD_NOT_FOUND;
  if (IsAnchored(name)) return Existing(std::wstring(name));
  for (const std::wstring& folder : SearchFolders(flags)) {
    if (folder.empty()) continue;
    if (auto found = Existing(folder + L"\\" + std::wstring(name))) return found;
  }
  return std::nullopt;
}

std::string FileIdentity(const std::filesystem::path& host) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(host, ec);
  return "file:" + (ec ? host : canonical).string();
}

std::string BuiltinIdentity(std::wstring_view path) { return "builtin:" + text::WideToUtf8(text::ToUpper(path)); }

}  // namespace winplat::loader
