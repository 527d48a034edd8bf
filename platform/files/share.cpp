#include "files/share.h"

#include <map>
#include <mutex>

namespace winplat::files {
namespace {

struct Open {
  FileId file;
  DWORD access;
  DWORD share;
};

struct ShareTable {
  std::mutex lock;
  std::map<uint64_t, Open> opens;
  uint64_t next = 1;
};

// Lives for the whole process: streams closed by static destructors still release.
ShareTable& Table() {
  static ShareTable* table = new ShareTable;
  return *table;
}

// Whether an open holding `access` leaves room for another open that allows `share`.
bool Permits(DWORD share, DWORD access) {
  if ((access & kReadRights) && !(share & FILE_SHARE_READ)) return false;
  if ((access & kWriteRights) && !(share & FILE_SHARE_WRITE)) return false;
  if ((access & DELETE) && !(share & FILE_SHARE_DELETE)) return false;
  return true;
}

bool Compatible(const ShareTable& table, FileId file, DWORD access, DWORD share) {
  for (const auto& [token, open] : table.opens) {
    if (open.file != file) continue;
    if (!Permits(open.share, access) || !Permits(share, open.access)) return false;
  }
  return true;
}

}  // namespace

DWORD MapGenericAccess(DWORD access) {
  DWORD mapped = access & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
  if (access & GENERIC_READ) mapped |= FILE_GENERIC_READ;
  if (access & GENERIC_WRITE) mapped |= FILE_GENERIC_WRITE;
  if (access & GENERIC_EXECUTE) mapped |= FILE_GENERIC_EXECUTE;
  if (access & GENERIC_ALL) mapped |= FILE_ALL_ACCESS;
  return mapped;
}

ShareLease::ShareLease(ShareLease&& other) noexcept : m_token(other.m_token) { other.m_token = 0; }

ShareLease& ShareLease::operator=(ShareLease&& other) noexcept {
  if (this != &other) {
    Release();
    m_token = other.m_token;
    other.m_token = 0;
  }
  return *this;
}

ShareLease::~ShareLease() { Release(); }

void ShareLease::Release() {
  if (!m_token) return;
  ShareTable& table = Table();
  std::lock_guard guard(table.lock);
  table.opens.erase(m_token);
  m_token = 0;
}

DWORD AcquireShare(FileId file, DWORD access, DWORD share, ShareLease* lease) {
  lease->Release();
  // An open that neither reads, writes nor deletes neither meets nor sets share rules.
  if (!(access & (kReadRights | kWriteRights | DELETE))) return ERROR_SUCCESS;
  ShareTable& table = Table();
  std::lock_guard guard(table.lock);
  if (!Compatible(table, file, access, share)) return ERROR_SHARING_VIOLATION;
  uint64_t token = table.next++;
  table.opens.emplace(token, Open{file, access, share});
  lease->m_token = token;
  return ERROR_SUCCESS;
}

bool ShareAllows(FileId file, DWORD access) {
  ShareTable& table = Table();
  std::lock_guard guard(table.lock);
  return Compatible(table, file, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

bool IsOpen(FileId file) {
  ShareTable& table = Table();
  std::lock_guard guard(table.lock);
  for (const auto& [token, open] : table.opens)
    if (open.file == file) return true;
  return false;
}

}  // namespace winplat::files
