// The C runtime's _wfsopen family over the sandbox: real stdio streams whose opens
// take part in the share table, released when the stream is closed. Text streams
// store each "\n" as a carriage return and a line feed, as the Windows runtime does.
#include <share.h>
#include <windows.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "base/faults.h"
#include "files/open.h"

using namespace winplat;
using namespace winplat::files;

namespace {

struct StreamMode {
  DWORD access = 0;
  DWORD disposition = 0;
  bool update = false;  // "+": reading and writing
  bool text = true;
  char kind = 'r';
};

std::optional<StreamMode> ParseMode(const wchar_t* mode) {
  StreamMode parsed;
  if (!mode || (*mode != L'r' && *mode != L'w' && *mode != L'a')) return std::nullopt;
  parsed.kind = static_cast<char>(*mode);
  bool exclusive = false;
  for (const wchar_t* c = mode + 1; *c; ++c) {
    switch (*c) {
      case L'+': parsed.update = true; break;
      case L'b': parsed.text = false; break;
      case L't': parsed.text = true; break;
      case L'x':
        if (parsed.kind != 'w') return std::nullopt;
        exclusive = true;
        break;
      case L'c': case L'n': case L'N': case L'S': case L'R': case L'T': break;  // hints without effect here
      default: return std::nullopt;  // encodings (",ccs=") and delete-on-close are not kept
    }
  }
  switch (parsed.kind) {
    case 'r':
      parsed.access = GENERIC_READ | (parsed.update ? GENERIC_WRITE : 0);
      parsed.disposition = OPEN_EXISTING;
      break;
    case 'w':
      parsed.access = GENERIC_WRITE | (parsed.update ? GENERIC_READ : 0);
      parsed.disposition = exclusive ? CREATE_NEW : CREATE_ALWAYS;
      break;
    default:
      parsed.access = FILE_APPEND_DATA | (parsed.update ? GENERIC_READ : 0);
      parsed.disposition = OPEN_ALWAYS;
      break;
  }
  return parsed;
}

// The share mode a _SH_ flag stands for; _SH_SECURE denies writers to a reader
// and everyone to a writer.
std::optional<DWORD> ShareOf(int shflag, const StreamMode& mode) {
  bool readOnly = mode.kind == 'r' && !mode.update;
  switch (shflag) {
    case _SH_DENYRW: return 0;
    case _SH_DENYWR: return FILE_SHARE_READ;
    case _SH_DENYRD: return FILE_SHARE_WRITE;
    case _SH_DENYNO: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case _SH_SECURE: return readOnly ? FILE_SHARE_READ : 0;
    default: return std::nullopt;
  }
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DISK_FULL:
      return ENOSPC;
    default:
      return EINVAL;
  }
}

struct StreamCookie {
  OpenedFile opened;
  bool text;
};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Folds each "\r\n" read into "\n"; a carriage return at the end of what was read
// looks at the next byte to decide.
ssize_t ReadTranslated(int fd, char* buffer, size_t size) {
  ssize_t n = read(fd, buffer, size);
  if (n <= 0) return n;
  size_t out = 0;
  for (ssize_t i = 0; i < n; ++i) {
    if (buffer[i] == '\r') {
      if (i + 1 < n && buffer[i + 1] == '\n') continue;
      if (i + 1 == n) {
        char next = 0;
        ssize_t m = read(fd, &next, 1);
        if (m == 1 && next == '\n') {
          buffer[out++] = '\n';
          continue;
        }
        if (m == 1) lseek(fd, -1, SEEK_CUR);
      }
    }
    buffer[out++] = buffer[i];
  }
  return static_cast<ssize_t>(out);
}

ssize_t CookieRead(void* cookie, char* buffer, size_t size) {
  auto* stream = static_cast<StreamCookie*>(cookie);
  int fd = stream->opened.fd.get();
  return stream->text ? ReadTranslated(fd, buffer, size) : read(fd, buffer, size);
}

// The runtime hands over its whole buffer at each flush; the translated bytes go to
// the file in one host write, from the stack unless the buffer is a large one.
ssize_t CookieWrite(void* cookie, const char* buffer, size_t size) {
  auto* stream = static_cast<StreamCookie*>(cookie);
  int fd = stream->opened.fd.get();
  if (!stream->text) return WriteAll(fd, buffer, size) ? static_cast<ssize_t>(size) : 0;
  char local[2048];
  std::unique_ptr<char[]> large;
  char* translated = local;
  if (2 * size > sizeof(local)) {
    large.reset(new char[2 * size]);
    translated = large.get();
  }
  char* out = translated;
  const char* end = buffer + size;
  for (const char* run = buffer; run < end;) {
    const char* newline = static_cast<const char*>(std::memchr(run, '\n', static_cast<size_t>(end - run)));
    const char* stop = newline ? newline : end;
    out = std::copy(run, stop, out);
    if (!newline) break;
    *out++ = '\r';
    *out++ = '\n';
    run = newline + 1;
  }
  return WriteAll(fd, translated, static_cast<size_t>(out - translated)) ? static_cast<ssize_t>(size) : 0;
}

int CookieSeek(void* cookie, off64_t* offset, int whence) {
  auto* stream = static_cast<StreamCookie*>(cookie);
  off64_t result = lseek64(stream->opened.fd.get(), *offset, whence);
  if (result < 0) return -1;
  *offset = result;
  return 0;
}

int CookieClose(void* cookie) {
  delete static_cast<StreamCookie*>(cookie);
  return 0;
}

FILE* FailWith(int error) {
  errno = error;
  return nullptr;
}

}  // namespace

FILE* _wfsopen(const wchar_t* filename, const wchar_t* mode, int shflag) {
  std::optional<StreamMode> parsed = ParseMode(mode);
  std::optional<DWORD> share = parsed ? ShareOf(shflag, *parsed) : std::nullopt;
  if (!filename || !share) return FailWith(EINVAL);
  if (auto armed = faults::Take("_wfsopen")) return FailWith(static_cast<int>(*armed));

  OpenRequest request{parsed->access, *share, parsed->disposition, 0};
  auto cookie = std::make_unique<StreamCookie>();
  cookie->text = parsed->text;
  if (DWORD error = OpenFile(filename, request, &cookie->opened)) {
    SetLastError(error);
    return FailWith(ErrnoOf(error));
  }
  std::string hostMode(1, parsed->kind);
  if (parsed->update) hostMode += '+';
  FILE* stream = fopencookie(cookie.get(), hostMode.c_str(), {CookieRead, CookieWrite, CookieSeek, CookieClose});
  if (!stream) return FailWith(ENOMEM);
  cookie.release();  // the stream owns it now; fclose deletes it
  return stream;
}

FILE* _wfopen(const wchar_t* filename, const wchar_t* mode) { return _wfsopen(filename, mode, _SH_DENYNO); }

errno_t _wfopen_s(FILE** stream, const wchar_t* filename, const wchar_t* mode) {
  if (!stream || !filename || !mode) return EINVAL;
  *stream = _wfsopen(filename, mode, _SH_SECURE);
  return *stream ? 0 : errno;
}
