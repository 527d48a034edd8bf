#include "files/open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/errors.h"
#include "files/paths.h"
#include "files/sandbox.h"

namespace winplat::files {
namespace {

int HostFlags(DWORD mapped) {
  bool read = mapped & kReadRights;
  bool write = mapped & kWriteRights;
  int flags = O_CLOEXEC;
  flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  // Appending without the right to write data puts every write at the end.
  if ((mapped & FILE_APPEND_DATA) && !(mapped & FILE_WRITE_DATA)) flags |= O_APPEND;
  return flags;
}

bool Truncates(DWORD disposition) { return disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING; }

DWORD OpenExisting(const Location& location, const struct stat& info, const OpenRequest& request,
                   OpenedFile* opened) {
  if (S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;
  if (request.disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
  bool writes = (opened->access & kWriteRights) || Truncates(request.disposition);
  if (writes && IsReadOnly(info.st_mode)) return ERROR_ACCESS_DENIED;

  UniqueFd fd(open(location.host.c_str(), HostFlags(opened->access)));
  if (fd.get() < 0) return FromErrno(errno, location);
  FileId id = IdOf(fd.get());
  // Emptying the file is a write whatever the handle's own rights are.
  if (Truncates(request.disposition) && !ShareAllows(id, FILE_WRITE_DATA)) return ERROR_SHARING_VIOLATION;
  if (DWORD error = AcquireShare(id, opened->access, request.share, &opened->lease)) return error;
  if (Truncates(request.disposition) && ftruncate(fd.get(), 0) != 0) return FromErrno(errno, location);
  opened->fd = std::move(fd);
  opened->existed = true;
  return ERROR_SUCCESS;
}

DWORD CreateNew(const Location& location, const OpenRequest& request, OpenedFile* opened) {
  if (request.disposition == OPEN_EXISTING || request.disposition == TRUNCATE_EXISTING)
    return location.MissingError();
  mode_t mode = (request.attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  UniqueFd fd(open(location.host.c_str(), HostFlags(opened->access) | O_CREAT | O_EXCL, mode));
  if (fd.get() < 0) return FromErrno(errno, location);
  if (DWORD error = AcquireShare(IdOf(fd.get()), opened->access, request.share, &opened->lease)) return error;
  opened->fd = std::move(fd);
  opened->existed = false;
  return ERROR_SUCCESS;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) close(m_fd);
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (m_fd >= 0) close(m_fd);
}

FileId IdOf(int fd) {
  struct stat info {};
  fstat(fd, &info);
  return FileId{info.st_dev, info.st_ino};
}

bool IsReadOnly(mode_t mode) { return !(mode & S_IWUSR); }

DWORD OpenFile(std::wstring_view windowsPath, const OpenRequest& request, OpenedFile* opened) {
  if (request.disposition < CREATE_NEW || request.disposition > TRUNCATE_EXISTING) return ERROR_INVALID_PARAMETER;
  opened->access = MapGenericAccess(request.access);
  if (request.disposition == TRUNCATE_EXISTING && !(opened->access & FILE_WRITE_DATA)) return ERROR_INVALID_PARAMETER;
  Location location = Locate(windowsPath);
  if (!location) return location.error;
  if (location.IsRoot()) return ERROR_ACCESS_DENIED;

  struct stat info {};
  if (stat(location.host.c_str(), &info) == 0) {
    if (IsSeparator(location.full.back()) && !S_ISDIR(info.st_mode)) return ERROR_INVALID_NAME;
    return OpenExisting(location, info, request, opened);
  }
  if (errno != ENOENT) return FromErrno(errno, location);
  if (IsSeparator(location.full.back())) return location.MissingError();
  return CreateNew(location, request, opened);
}

}  // namespace winplat::files
