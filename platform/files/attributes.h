#pragma once
// What the platform reports about a file or folder: attributes, times and size. The
// read-only attribute is the host's owner-write permission; files report ARCHIVE
// besides, folders DIRECTORY. Other attributes are not kept.
#include <windows.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace winplat::files {

struct EntryInfo {
  DWORD attributes = 0;
  FILETIME creation{};  // the host's status-change time: the host keeps no creation time
  FILETIME lastAccess{};
  FILETIME lastWrite{};
  ULONGLONG size = 0;  // 0 for folders
};

DWORD AttributesOf(const struct stat& info);
EntryInfo InfoOf(const struct stat& info);

// The host entry's status, links not followed; nullopt with errno set when missing.
std::optional<struct stat> StatOf(const std::filesystem::path& host);

}  // namespace winplat::files
