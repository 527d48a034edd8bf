// FindFirstFileW, FindNextFileW and FindClose: the entries of one folder whose names
// match a pattern of * and ?, without regard to case.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "base/handles.h"
#include "base/text.h"
#include "files/attributes.h"
#include "files/errors.h"
#include "files/paths.h"
#include "files/sandbox.h"

namespace fs = std::filesystem;
using namespace winplat;
using namespace winplat::files;

namespace {

class FindObject : public KernelObject {
 public:
  explicit FindObject(std::vector<WIN32_FIND_DATAW> entries) : m_entries(std::move(entries)) {}
  std::string_view Kind() const override { return "Find"; }

  bool Next(WIN32_FIND_DATAW* data) {
    if (m_next >= m_entries.size()) return false;
    *data = m_entries[m_next++];
    return true;
  }

 private:
  std::vector<WIN32_FIND_DATAW> m_entries;
  size_t m_next = 0;
};

bool Matches(std::wstring_view pattern, std::wstring_view name) {
  size_t p = 0, n = 0, starAt = std::wstring_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() &&
               (pattern[p] == L'?' || text::FoldUpper(pattern[p]) == text::FoldUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::wstring_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

bool IsValidPattern(std::wstring_view pattern) {
  for (wchar_t c : pattern)
    if (c != L'*' && c != L'?' && !IsValidName(std::wstring_view(&c, 1))) return false;
  return !pattern.empty();
}

WIN32_FIND_DATAW FindData(std::wstring_view name, const struct stat& status) {
  EntryInfo info = InfoOf(status);
  WIN32_FIND_DATAW data{};
  data.dwFileAttributes = info.attributes;
  data.ftCreationTime = info.creation;
  data.ftLastAccessTime = info.lastAccess;
  data.ftLastWriteTime = info.lastWrite;
  data.nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(info.size);
  name.substr(0, MAX_PATH - 1).copy(data.cFileName, MAX_PATH - 1);
  return data;
}

// The matching entries of a folder in the order the platform's file system lists
// them: "." and ".." first (folders other than a root have them), then by name.
std::vector<WIN32_FIND_DATAW> Gather(const Location& folder, std::wstring_view pattern, const struct stat& status) {
  std::vector<WIN32_FIND_DATAW> found;
  if (!folder.IsRoot()) {
    for (const wchar_t* dots : {L".", L".."})
      if (Matches(pattern, dots)) found.push_back(FindData(dots, status));
  }
  std::vector<WIN32_FIND_DATAW> named;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.host, ec)) {
    std::wstring name = text::Utf8ToWide(entry.path().filename().string());
    auto entryStatus = StatOf(entry.path());
    if (entryStatus && Matches(pattern, name)) named.push_back(FindData(name, *entryStatus));
  }
  std::sort(named.begin(), named.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
    return text::CompareNoCase(a.cFileName, b.cFileName) < 0;
  });
  found.insert(found.end(), named.begin(), named.end());
  return found;
}

}  // namespace

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (FailedByTest("FindFirstFileW")) return INVALID_HANDLE_VALUE;
  if (!lpFileName || !lpFindFileData) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::wstring full = FullPath(lpFileName);
  size_t nameAt = LastNameOffset(full);
  Location folder = Locate(full.empty() ? std::wstring_view(lpFileName) : std::wstring_view(full).substr(0, nameAt));
  if (!folder) return Fail(folder.error, INVALID_HANDLE_VALUE);
  std::wstring pattern = full.substr(nameAt);
  if (pattern == L"*.*") pattern = L"*";
  auto status = StatOf(folder.host);
  if (!status || !S_ISDIR(status->st_mode)) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (pattern.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (!IsValidPattern(pattern)) return Fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);

  std::vector<WIN32_FIND_DATAW> entries = Gather(folder, pattern, *status);
  if (entries.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  auto search = std::make_shared<FindObject>(std::move(entries));
  search->Next(lpFindFileData);
  return InsertHandle(search);
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto search = ReferenceHandleAs<FindObject>(hFindFile);
  if (!search) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!search->Next(lpFindFileData)) return Fail(ERROR_NO_MORE_FILES, FALSE);
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
  if (!ReferenceHandleAs<FindObject>(hFindFile) || !RemoveHandle(hFindFile)) return Fail(ERROR_INVALID_HANDLE, FALSE);
  return TRUE;
}
