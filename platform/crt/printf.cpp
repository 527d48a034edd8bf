// The runtime's formatting calls: each renders through the one formatter and then
// applies its own rules for buffer size, truncation, termination and result.
#include <winplat/crt.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "crt/format.h"
#include "crt/invalid_parameter.h"

namespace winplat::crt {
namespace {

int Reject(const wchar_t* function, const wchar_t* expression, int error) {
  Fail(function, expression, error);
  return -1;
}

template <typename Char>
struct Rendered {
  Rendered(const Char* format, va_list args) : error(Render(format, args, text)) {}

  TextBuffer<Char> text;
  FormatError error;
};

// Reports a failed rendering as the runtime does: a refused format through the
// handler, a character the output cannot encode through errno alone.
int Refuse(const wchar_t* function, FormatError error) {
  if (error == FormatError::BadFormat) return Reject(function, L"a valid format", EINVAL);
  errno = EILSEQ;
  return -1;
}

template <typename Char>
void Place(Char* buffer, const TextBuffer<Char>& text, size_t length) {
  std::copy_n(text.data(), length, buffer);
}

// _vsnprintf/_vsnwprintf: at most `count` characters, a terminator only when there
// is room for it, -1 when the text was cut.
template <typename Char>
int Bounded(const wchar_t* function, Char* buffer, size_t count, const Char* format, va_list args) {
  if (!format) return Reject(function, L"format != nullptr", EINVAL);
  if (!buffer && count != 0) return Reject(function, L"buffer != nullptr || count == 0", EINVAL);
  Rendered<Char> r(format, args);
  if (r.error != FormatError::None) return Refuse(function, r.error);
  size_t length = r.text.size();
  // A null buffer with a count of 0 asks for the length.
  if (!buffer) return static_cast<int>(length);
  if (count == 0) return -1;
  Place(buffer, r.text, std::min(length, count));
  if (length < count) buffer[length] = 0;
  return length <= count ? static_cast<int>(length) : -1;
}

// swprintf_s/sprintf_s: the whole text and its terminator, or an empty buffer and
// the handler.
template <typename Char>
int Secure(const wchar_t* function, Char* buffer, size_t size, const Char* format, va_list args) {
  if (!format) return Reject(function, L"format != nullptr", EINVAL);
  if (!buffer || size == 0) return Reject(function, L"buffer != nullptr && sizeOfBuffer > 0", EINVAL);
  Rendered<Char> r(format, args);
  if (r.error != FormatError::None) {
    buffer[0] = 0;
    return Refuse(function, r.error);
  }
  if (r.text.size() >= size) {
    buffer[0] = 0;
    return Reject(function, L"buffer too small", ERANGE);
  }
  Place(buffer, r.text, r.text.size());
  buffer[r.text.size()] = 0;
  return static_cast<int>(r.text.size());
}

// _snwprintf_s/_vsnwprintf_s: at most `count` characters and always a terminator;
// with _TRUNCATE as much as fits. A text cut at `count` or by _TRUNCATE returns -1;
// one that overflows the buffer otherwise goes to the handler.
template <typename Char>
int Truncating(const wchar_t* function, Char* buffer, size_t size, size_t count, const Char* format,
               va_list args) {
  if (!format) return Reject(function, L"format != nullptr", EINVAL);
  if (!buffer || size == 0) return Reject(function, L"buffer != nullptr && sizeOfBuffer > 0", EINVAL);
  if (count == 0) return Reject(function, L"count > 0", EINVAL);
  Rendered<Char> r(format, args);
  if (r.error != FormatError::None) {
    buffer[0] = 0;
    return Refuse(function, r.error);
  }
  size_t length = r.text.size();
  bool cutAtCount = count != _TRUNCATE && count < size;
  size_t room = cutAtCount ? count : size - 1;
  if (length <= room) {
    Place(buffer, r.text, length);
    buffer[length] = 0;
    return static_cast<int>(length);
  }
  if (!cutAtCount && count != _TRUNCATE) {
    buffer[0] = 0;
    return Reject(function, L"buffer too small", ERANGE);
  }
  Place(buffer, r.text, room);
  buffer[room] = 0;
  return -1;
}

template <typename Char>
int Count(const wchar_t* function, const Char* format, va_list args) {
  if (!format) return Reject(function, L"format != nullptr", EINVAL);
  Rendered<Char> r(format, args);
  if (r.error != FormatError::None) return Refuse(function, r.error);
  return static_cast<int>(r.text.size());
}

// A stream without a Unicode encoding stores each wide character as one byte, as
// the "C" locale converts it; the first one it cannot convert ends the output.
int ToStream(const wchar_t* function, FILE* stream, const wchar_t* format, va_list args) {
  if (!stream) return Reject(function, L"stream != nullptr", EINVAL);
  if (!format) return Reject(function, L"format != nullptr", EINVAL);
  TextBuffer<char> bytes;
  bool cut = false;
  FormatError error = RenderBytes(format, args, bytes, cut);
  if (error != FormatError::None) return Refuse(function, error);
  size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream);
  if (written != bytes.size()) return -1;
  if (cut) {
    errno = EILSEQ;
    return -1;
  }
  return static_cast<int>(written);
}

}  // namespace
}  // namespace winplat::crt

using namespace winplat::crt;

int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
  return Bounded(L"_vsnwprintf", buffer, count, format, args);
}

int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int result = Bounded(L"_snwprintf", buffer, count, format, args);
  va_end(args);
  return result;
}

int _vscwprintf(const wchar_t* format, va_list args) { return Count(L"_vscwprintf", format, args); }

int _scwprintf(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int result = Count(L"_scwprintf", format, args);
  va_end(args);
  return result;
}

int vswprintf_s(wchar_t* buffer, size_t sizeInWords, const wchar_t* format, va_list args) {
  return Secure(L"vswprintf_s", buffer, sizeInWords, format, args);
}

int swprintf_s(wchar_t* buffer, size_t sizeInWords, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int result = Secure(L"swprintf_s", buffer, sizeInWords, format, args);
  va_end(args);
  return result;
}

int _vsnwprintf_s(wchar_t* buffer, size_t sizeInWords, size_t count, const wchar_t* format, va_list args) {
  return Truncating(L"_vsnwprintf_s", buffer, sizeInWords, count, format, args);
}

int _snwprintf_s(wchar_t* buffer, size_t sizeInWords, size_t count, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int result = Truncating(L"_snwprintf_s", buffer, sizeInWords, count, format, args);
  va_end(args);
  return result;
}

int _vsnprintf(char* buffer, size_t count, const char* format, va_list args) {
  return Bounded(L"_vsnprintf", buffer, count, format, args);
}

int _snprintf(char* buffer, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = Bounded(L"_snprintf", buffer, count, format, args);
  va_end(args);
  return result;
}

int vsprintf_s(char* buffer, size_t sizeInBytes, const char* format, va_list args) {
  return Secure(L"vsprintf_s", buffer, sizeInBytes, format, args);
}

int sprintf_s(char* buffer, size_t sizeInBytes, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = Secure(L"sprintf_s", buffer, sizeInBytes, format, args);
  va_end(args);
  return result;
}

int _vscprintf(const char* format, va_list args) { return Count(L"_vscprintf", format, args); }

int vfwprintf_s(FILE* stream, const wchar_t* format, va_list args) {
  return ToStream(L"vfwprintf_s", stream, format, args);
}

int fwprintf_s(FILE* stream, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int result = ToStream(L"fwprintf_s", stream, format, args);
  va_end(args);
  return result;
}
