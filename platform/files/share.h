#pragma once
// The share table: every open of a sandbox file in this process, with the access it
// holds and the access it lets other opens have, so that an open the platform would
// refuse (a second writer of a file shared for reading only, ...) is refused here.
#include <windows.h>
#include <sys/types.h>

#include <compare>
#include <cstdint>

namespace winplat::files {

// A host file under any of its spellings.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileId&) const = default;
};

// The file-specific rights that GENERIC_READ, GENERIC_WRITE, GENERIC_EXECUTE and
// GENERIC_ALL stand for.
DWORD MapGenericAccess(DWORD access);

inline constexpr DWORD kReadRights = 0x0001 | 0x0020;   // FILE_READ_DATA, FILE_EXECUTE
inline constexpr DWORD kWriteRights = 0x0002 | 0x0004;  // FILE_WRITE_DATA, FILE_APPEND_DATA

// One open recorded in the table; released when the lease ends.
class ShareLease {
 public:
  ShareLease() = default;
  ShareLease(ShareLease&& other) noexcept;
  ShareLease& operator=(ShareLease&& other) noexcept;
  ShareLease(const ShareLease&) = delete;
  ShareLease& operator=(const ShareLease&) = delete;
  ~ShareLease();

 private:
  friend DWORD AcquireShare(FileId, DWORD, DWORD, ShareLease*);
  void Release();
  uint64_t m_token = 0;
};

// Records an open of `file` with mapped `access` and `share` mode when every other
// open allows it: ERROR_SUCCESS, or ERROR_SHARING_VIOLATION with nothing recorded.
DWORD AcquireShare(FileId file, DWORD access, DWORD share, ShareLease* lease);

// Whether an open with `access` would be allowed by every open of `file`, recording
// nothing (for operations such as deleting that hold no handle afterwards).
bool ShareAllows(FileId file, DWORD access);

// Whether any open of `file` is recorded.
bool IsOpen(FileId file);

}  // namespace winplat::files
