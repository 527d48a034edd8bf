// Files and folders by name: attributes, deleting, making and removing folders,
// copying and moving.
#include <windows.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/text.h"
#include "files/attributes.h"
#include "files/errors.h"
#include "files/open.h"
#include "files/paths.h"
#include "files/sandbox.h"

namespace fs = std::filesystem;
using namespace winplat;
using namespace winplat::files;

namespace {

// The existing entry at a path, or the error the platform gives for it.
struct Entry {
  Location location;
  struct stat status {};
  DWORD error = ERROR_SUCCESS;
};

Entry Find(LPCWSTR path) {
  Entry entry;
  if (!path) {
    entry.error = ERROR_INVALID_PARAMETER;
    return entry;
  }
  entry.location = Locate(path);
  if (!entry.location) {
    entry.error = entry.location.error;
  } else if (auto status = StatOf(entry.location.host)) {
    entry.status = *status;
  } else {
    entry.error = FromErrno(errno, entry.location);
  }
  return entry;
}

FileId IdOf(const struct stat& status) { return FileId{status.st_dev, status.st_ino}; }

// The host path that takes the name exactly as the caller spelled it.
fs::path AsSpelled(const Location& location) {
  std::wstring_view full = location.full;
  while (full.size() > 3 && IsSeparator(full.back())) full.remove_suffix(1);
  return location.host.parent_path() / text::WideToUtf8(full.substr(LastNameOffset(full)));
}

bool CopyContents(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    for (ssize_t done = 0; done < n;) {
      ssize_t written = write(to, buffer + done, static_cast<size_t>(n - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      done += written;
    }
  }
}

DWORD Copy(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  OpenedFile source;
  OpenRequest read{GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, 0};
  if (DWORD error = OpenFile(from, read, &source)) return error;
  struct stat status {};
  fstat(source.fd.get(), &status);
  OpenedFile target;
  OpenRequest write{GENERIC_WRITE, 0, DWORD(failIfExists ? CREATE_NEW : CREATE_ALWAYS), 0};
  if (DWORD error = OpenFile(to, write, &target)) return error;
  if (!CopyContents(source.fd.get(), target.fd.get())) return ERROR_WRITE_FAULT;
  // The copy keeps the last write time and the read-only attribute.
  const struct timespec times[2] = {status.st_atim, status.st_mtim};
  futimens(target.fd.get(), times);
  if (IsReadOnly(status.st_mode)) fchmod(target.fd.get(), status.st_mode & ~mode_t(0222));
  return ERROR_SUCCESS;
}

DWORD Move(LPCWSTR from, LPCWSTR to, DWORD flags) {
  Entry source = Find(from);
  if (source.error) return source.error;
  if (!to) return ERROR_INVALID_PARAMETER;
  Location target = Locate(to);
  if (!target) return target.error;
  if (source.location.IsRoot() || target.IsRoot()) return ERROR_ACCESS_DENIED;
  if (source.location.full[0] != target.full[0] && !(flags & MOVEFILE_COPY_ALLOWED)) return ERROR_NOT_SAME_DEVICE;
  if (!ShareAllows(IdOf(source.status), DELETE)) return ERROR_SHARING_VIOLATION;

  fs::path destination = AsSpelled(target);
  if (auto existing = StatOf(target.host); existing && target.host != source.location.host) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return ERROR_ALREADY_EXISTS;
    if (S_ISDIR(existing->st_mode) || S_ISDIR(source.status.st_mode) || IsReadOnly(existing->st_mode))
      return ERROR_ACCESS_DENIED;
    if (!ShareAllows(IdOf(*existing), DELETE)) return ERROR_ACCESS_DENIED;
    if (unlink(target.host.c_str()) != 0) return FromErrno(errno, target);
  } else if (!existing && !target.parentExists) {
    return ERROR_PATH_NOT_FOUND;
  }
  if (rename(source.location.host.c_str(), destination.c_str()) != 0) return FromErrno(errno, target);
  return ERROR_SUCCESS;
}

}  // namespace

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
  if (FailedByTest("GetFileAttributesW")) return INVALID_FILE_ATTRIBUTES;
  Entry entry = Find(lpFileName);
  if (entry.error) return Fail(entry.error, INVALID_FILE_ATTRIBUTES);
  return AttributesOf(entry.status);
}

BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
  if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  Entry entry = Find(lpFileName);
  if (entry.error) return Fail(entry.error, FALSE);
  EntryInfo info = InfoOf(entry.status);
  auto* data = static_cast<LPWIN32_FILE_ATTRIBUTE_DATA>(lpFileInformation);
  data->dwFileAttributes = info.attributes;
  data->ftCreationTime = info.creation;
  data->ftLastAccessTime = info.lastAccess;
  data->ftLastWriteTime = info.lastWrite;
  data->nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(info.size);
  return TRUE;
}

BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  Entry entry = Find(lpFileName);
  if (entry.error) return Fail(entry.error, FALSE);
  // Only the read-only attribute of files is kept; the platform ignores it on folders for writes.
  if (S_ISDIR(entry.status.st_mode)) return TRUE;
  mode_t mode = entry.status.st_mode & 07777;
  mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
  if (chmod(entry.location.host.c_str(), mode) != 0) return Fail(FromErrno(errno, entry.location), FALSE);
  return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
  if (FailedByTest("DeleteFileW")) return FALSE;
  Entry entry = Find(lpFileName);
  if (entry.error) return Fail(entry.error, FALSE);
  if (S_ISDIR(entry.status.st_mode) || IsReadOnly(entry.status.st_mode)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (!ShareAllows(IdOf(entry.status), DELETE)) return Fail(ERROR_SHARING_VIOLATION, FALSE);
  if (unlink(entry.location.host.c_str()) != 0) return Fail(FromErrno(errno, entry.location), FALSE);
  return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/) {
  if (FailedByTest("CreateDirectoryW")) return FALSE;
  if (!lpPathName) return Fail(ERROR_PATH_NOT_FOUND, FALSE);
  Location location = Locate(lpPathName);
  if (!location) return Fail(location.error, FALSE);
  if (location.IsRoot()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (StatOf(location.host)) return Fail(ERROR_ALREADY_EXISTS, FALSE);
  if (!location.parentExists) return Fail(ERROR_PATH_NOT_FOUND, FALSE);
  if (mkdir(location.host.c_str(), 0777) != 0) return Fail(FromErrno(errno, location), FALSE);
  return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
  Entry entry = Find(lpPathName);
  if (entry.error) return Fail(entry.error, FALSE);
  if (!S_ISDIR(entry.status.st_mode)) return Fail(ERROR_DIRECTORY, FALSE);
  if (entry.location.IsRoot()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  // The process holds its current folder open.
  if (Locate(CurrentDirectory()).host == entry.location.host) return Fail(ERROR_SHARING_VIOLATION, FALSE);
  if (rmdir(entry.location.host.c_str()) != 0) return Fail(FromErrno(errno, entry.location), FALSE);
  return TRUE;
}

BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  if (FailedByTest("CopyFileW")) return FALSE;
  if (!lpExistingFileName || !lpNewFileName) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (DWORD error = Copy(lpExistingFileName, lpNewFileName, bFailIfExists)) return Fail(error, FALSE);
  return TRUE;
}

BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  if (FailedByTest("MoveFileExW")) return FALSE;
  // Moves at the next restart need the session manager, which the stand-in lacks.
  if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) return Fail(ERROR_NOT_SUPPORTED, FALSE);
  if (DWORD error = Move(lpExistingFileName, lpNewFileName, dwFlags)) return Fail(error, FALSE);
  return TRUE;
}
