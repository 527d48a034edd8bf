// The runtime's bounded copies. A failure empties a usable destination, reaches the
// invalid-parameter handler and returns EINVAL or ERANGE; _TRUNCATE turns a source
// that does not fit into a cut copy and STRUNCATE.
#include <winplat/crt.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "crt/invalid_parameter.h"

namespace winplat::crt {
namespace {

template <typename Char>
size_t BoundedLength(const Char* text, size_t limit) {
  if constexpr (sizeof(Char) == sizeof(wchar_t)) return wcsnlen(text, limit);
  else return strnlen(text, limit);
}

// Shared by the copies and appends: the source goes at `at` (after the text that
// stays) and gives at most `count` characters.
template <typename Char>
errno_t Store(const wchar_t* function, Char* dest, size_t size, size_t at, const Char* src, size_t count) {
  size_t available = size - at;
  size_t length = BoundedLength(src, count == _TRUNCATE ? available : count);
  if (length < available) {
    std::memcpy(dest + at, src, length * sizeof(Char));
    dest[at + length] = 0;
    return 0;
  }
  if (count == _TRUNCATE) {
    std::memcpy(dest + at, src, (available - 1) * sizeof(Char));
    dest[size - 1] = 0;
    return STRUNCATE;
  }
  dest[0] = 0;
  return Fail(function, L"buffer too small", ERANGE);
}

// The checks before a copy or an append: 0 when both buffers are there.
template <typename Char>
errno_t CheckBuffers(const wchar_t* function, Char* dest, size_t size, const Char* src) {
  if (!dest || size == 0) return Fail(function, L"dest != nullptr && size > 0", EINVAL);
  if (!src) {
    dest[0] = 0;
    return Fail(function, L"src != nullptr", EINVAL);
  }
  return 0;
}

template <typename Char>
errno_t Copy(const wchar_t* function, Char* dest, size_t size, const Char* src, size_t count) {
  if (errno_t error = CheckBuffers(function, dest, size, src)) return error;
  return Store(function, dest, size, 0, src, count);
}

template <typename Char>
errno_t Append(const wchar_t* function, Char* dest, size_t size, const Char* src, size_t count) {
  if (errno_t error = CheckBuffers(function, dest, size, src)) return error;
  size_t at = BoundedLength(dest, size);
  if (at == size) {
    dest[0] = 0;
    return Fail(function, L"dest is terminated", EINVAL);
  }
  return Store(function, dest, size, at, src, count);
}

template <typename Element>
errno_t CopyMemory(const wchar_t* function, Element* dest, size_t size, const Element* src, size_t count) {
  if (count == 0) return 0;
  if (!dest) return Fail(function, L"dest != nullptr", EINVAL);
  if (!src) {
    std::memset(dest, 0, size * sizeof(Element));
    return Fail(function, L"src != nullptr", EINVAL);
  }
  if (size < count) {
    std::memset(dest, 0, size * sizeof(Element));
    return Fail(function, L"destSize >= count", ERANGE);
  }
  std::memcpy(dest, src, count * sizeof(Element));
  return 0;
}

}  // namespace
}  // namespace winplat::crt

using winplat::crt::Append;
using winplat::crt::Copy;
using winplat::crt::CopyMemory;

// Without a count the whole source must fit; SIZE_MAX - 1 can never be _TRUNCATE.
errno_t wcscpy_s(wchar_t* dest, size_t destSize, const wchar_t* src) {
  return Copy(L"wcscpy_s", dest, destSize, src, SIZE_MAX - 1);
}

errno_t wcscat_s(wchar_t* dest, size_t destSize, const wchar_t* src) {
  return Append(L"wcscat_s", dest, destSize, src, SIZE_MAX - 1);
}

errno_t wcsncpy_s(wchar_t* dest, size_t destSize, const wchar_t* src, size_t count) {
  return Copy(L"wcsncpy_s", dest, destSize, src, count);
}

errno_t wcsncat_s(wchar_t* dest, size_t destSize, const wchar_t* src, size_t count) {
  return Append(L"wcsncat_s", dest, destSize, src, count);
}

errno_t strcpy_s(char* dest, size_t destSize, const char* src) {
  return Copy(L"strcpy_s", dest, destSize, src, SIZE_MAX - 1);
}

errno_t strcat_s(char* dest, size_t destSize, const char* src) {
  return Append(L"strcat_s", dest, destSize, src, SIZE_MAX - 1);
}

errno_t strncpy_s(char* dest, size_t destSize, const char* src, size_t count) {
  return Copy(L"strncpy_s", dest, destSize, src, count);
}

errno_t memcpy_s(void* dest, size_t destSize, const void* src, size_t count) {
  return CopyMemory(L"memcpy_s", static_cast<unsigned char*>(dest), destSize, static_cast<const unsigned char*>(src),
                    count);
}

errno_t wmemcpy_s(wchar_t* dest, size_t destSize, const wchar_t* src, size_t count) {
  return CopyMemory(L"wmemcpy_s", dest, destSize, src, count);
}

size_t wcsnlen_s(const wchar_t* str, size_t maxCount) {
  return str ? winplat::crt::BoundedLength(str, maxCount) : 0;
}
