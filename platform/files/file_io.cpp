// File handles: CreateFileW and the calls that read, write, move and measure them.
#include <windows.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "files/errors.h"
#include "files/file_object.h"

using namespace winplat;
using namespace winplat::files;

namespace {

std::shared_ptr<FileObject> FileOf(HANDLE handle) { return ReferenceHandleAs<FileObject>(handle); }

DWORD HostError(int error) { return error == ENOSPC ? ERROR_DISK_FULL : ERROR_GEN_FAILURE; }

// Moves the position of `file`, to no further than `limit`; ERROR_SUCCESS or the
// platform's code.
DWORD Seek(const FileObject& file, LONGLONG distance, DWORD method, LONGLONG limit, LONGLONG* position) {
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) return ERROR_INVALID_PARAMETER;
  off_t base = whence == SEEK_SET ? 0 : lseek(file.Fd(), 0, whence);
  if (base + distance < 0) return ERROR_NEGATIVE_SEEK;
  if (base + distance > limit) return ERROR_INVALID_PARAMETER;
  off_t result = lseek(file.Fd(), base + distance, SEEK_SET);
  if (result < 0) return HostError(errno);
  *position = result;
  return ERROR_SUCCESS;
}

}  // namespace

HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE /*hTemplateFile*/) {
  if (FailedByTest("CreateFileW")) return INVALID_HANDLE_VALUE;
  if (!lpFileName) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  OpenRequest request{dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes};
  OpenedFile opened;
  if (DWORD error = OpenFile(lpFileName, request, &opened)) return Fail(error, INVALID_HANDLE_VALUE);
  bool reportsExisting = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  SetLastError(reportsExisting && opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return InsertHandle(std::make_shared<FileObject>(std::move(opened)), dwDesiredAccess);
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  auto file = FileOf(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (lpOverlapped) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!file->CanRead()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (FailedByTest("ReadFile")) return FALSE;
  DWORD done = 0;
  while (done < nNumberOfBytesToRead) {
    ssize_t n = read(file->Fd(), static_cast<char*>(lpBuffer) + done, nNumberOfBytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(HostError(errno), FALSE);
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  auto file = FileOf(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (lpOverlapped) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (FailedByTest("WriteFile")) return FALSE;
  DWORD done = 0;
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = write(file->Fd(), static_cast<const char*>(lpBuffer) + done, nNumberOfBytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(HostError(errno), FALSE);
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  return TRUE;
}

BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                             DWORD dwMoveMethod) {
  auto file = FileOf(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE, FALSE);
  LONGLONG position = 0;
  if (DWORD error = Seek(*file, liDistanceToMove.QuadPart, dwMoveMethod, INT64_MAX, &position))
    return Fail(error, FALSE);
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = position;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto file = FileOf(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
  LONGLONG distance = lpDistanceToMoveHigh
                          ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*lpDistanceToMoveHigh))
                                                   << 32) |
                                                  static_cast<DWORD>(lDistanceToMove))
                          : lDistanceToMove;
  // Without a high part the new position must fit in 32 bits.
  LONGLONG limit = lpDistanceToMoveHigh ? INT64_MAX : 0xFFFFFFFFLL;
  LONGLONG position = 0;
  if (DWORD error = Seek(*file, distance, dwMoveMethod, limit, &position))
    return Fail(error, INVALID_SET_FILE_POINTER);
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(position >> 32);
  DWORD low = static_cast<DWORD>(position);
  // A position whose low part looks like the failure value is told apart by the last error.
  if (low == INVALID_SET_FILE_POINTER) SetLastError(NO_ERROR);
  return low;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
  DWORD low = static_cast<DWORD>(size.QuadPart);
  if (low == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
  return low;
}

BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto file = FileOf(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE, FALSE);
  struct stat info {};
  if (fstat(file->Fd(), &info) != 0) return Fail(HostError(errno), FALSE);
  lpFileSize->QuadPart = info.st_size;
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  auto file = FileOf(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  // Writes reach the host file at once; nothing is held back to flush.
  return TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  auto file = FileOf(hFile);
  if (!file) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!file->CanWriteData()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  off_t position = lseek(file->Fd(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->Fd(), position) != 0) return Fail(HostError(errno), FALSE);
  return TRUE;
}
