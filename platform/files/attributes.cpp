#include "files/attributes.h"

#include <cerrno>

#include "files/open.h"

namespace winplat::files {
namespace {

// Seconds between 1601-01-01 and 1970-01-01, in FILETIME units.
constexpr ULONGLONG kEpochDelta100ns = 116444736000000000ULL;

FILETIME ToFileTime(const struct timespec& time) {
  ULONGLONG value = static_cast<ULONGLONG>(time.tv_sec) * 10000000ULL + static_cast<ULONGLONG>(time.tv_nsec) / 100 +
                    kEpochDelta100ns;
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

}  // namespace

DWORD AttributesOf(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  return FILE_ATTRIBUTE_ARCHIVE | (IsReadOnly(info.st_mode) ? FILE_ATTRIBUTE_READONLY : 0);
}

EntryInfo InfoOf(const struct stat& info) {
  EntryInfo entry;
  entry.attributes = AttributesOf(info);
  entry.creation = ToFileTime(info.st_ctim);
  entry.lastAccess = ToFileTime(info.st_atim);
  entry.lastWrite = ToFileTime(info.st_mtim);
  entry.size = S_ISDIR(info.st_mode) ? 0 : static_cast<ULONGLONG>(info.st_size);
  return entry;
}

std::optional<struct stat> StatOf(const std::filesystem::path& host) {
  struct stat info {};
  if (lstat(host.c_str(), &info) != 0) return std::nullopt;
  return info;
}

}  // namespace winplat::files
