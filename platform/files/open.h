#pragma once
// Opening a sandbox file the way CreateFileW does: dispositions, the read-only
// attribute and the share table. CreateFileW, the C runtime's streams, the profile
// functions and CopyFileW all open through here.
#include <windows.h>

#include <string_view>

#include "files/share.h"

namespace winplat::files {

// A host file descriptor, closed when the owner ends.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();
  int get() const { return m_fd; }

 private:
  int m_fd = -1;
};

struct OpenRequest {
  DWORD access = 0;       // as the caller gives it (generic rights allowed)
  DWORD share = 0;        // FILE_SHARE_*
  DWORD disposition = 0;  // CREATE_NEW ... TRUNCATE_EXISTING
  DWORD attributes = 0;   // for a new file: FILE_ATTRIBUTE_READONLY is kept
};

struct OpenedFile {
  UniqueFd fd;
  ShareLease lease;
  DWORD access = 0;     // the mapped rights the open holds
  bool existed = false; // the file was there before the open
};

// Opens or creates the file; ERROR_SUCCESS or the platform's error code.
DWORD OpenFile(std::wstring_view windowsPath, const OpenRequest& request, OpenedFile* opened);

// The identity of an open host file.
FileId IdOf(int fd);

// Whether the host entry carries the read-only attribute (no write permission).
bool IsReadOnly(mode_t mode);

}  // namespace winplat::files
