// Text to number and number to text. Windows' int and long are both 32 bits, so
// _wtoi and _wtol clamp to the 32-bit range; digits above 9 are lower-case letters.
#include <winplat/crt.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <type_traits>

#include "crt/invalid_parameter.h"

namespace winplat::crt {
namespace {

bool Blank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// Leading blanks, an optional sign, then decimal digits up to the first other
// character; a value outside [low, high] clamps and sets ERANGE.
long long ParseDecimal(const wchar_t* text, long long low, long long high) {
  const wchar_t* p = text;
  while (Blank(*p)) ++p;
  bool negative = *p == L'-';
  if (*p == L'-' || *p == L'+') ++p;
  // Accumulate the magnitude with the limit of the side the sign chose.
  unsigned long long limit = negative ? 0ULL - static_cast<unsigned long long>(low) : static_cast<unsigned long long>(high);
  unsigned long long magnitude = 0;
  bool overflow = false;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    unsigned digit = static_cast<unsigned>(*p - L'0');
    if (magnitude > (limit - digit) / 10) overflow = true;
    else magnitude = magnitude * 10 + digit;
  }
  if (overflow) {
    errno = ERANGE;
    return negative ? low : high;
  }
  return negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
}

long long ParseChecked(const wchar_t* function, const wchar_t* text, long long low, long long high) {
  if (!text) {
    Fail(function, L"str != nullptr", EINVAL);
    return 0;
  }
  return ParseDecimal(text, low, high);
}

// The checks come in the runtime's order: the buffer, then room for one digit (and
// a sign), then the radix, then room for all the digits.
template <typename Char>
errno_t ToText(const wchar_t* function, unsigned long long magnitude, bool negative, Char* buffer, size_t size,
               int radix) {
  if (!buffer || size == 0) return Fail(function, L"buffer != nullptr && sizeInCharacters > 0", EINVAL);
  buffer[0] = 0;
  if (size <= (negative ? 2u : 1u)) return Fail(function, L"sizeInCharacters > 1 + (value < 0)", ERANGE);
  if (radix < 2 || radix > 36) return Fail(function, L"2 <= radix && radix <= 36", EINVAL);
  char digits[64];
  size_t n = 0;
  do {
    digits[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % static_cast<unsigned>(radix)];
    magnitude /= static_cast<unsigned>(radix);
  } while (magnitude != 0);
  if (n + (negative ? 1 : 0) >= size) return Fail(function, L"sizeInCharacters > length of the text", ERANGE);
  size_t at = 0;
  if (negative) buffer[at++] = '-';
  while (n > 0) buffer[at++] = static_cast<Char>(digits[--n]);
  buffer[at] = 0;
  return 0;
}

// Only radix 10 shows a sign; other radixes print the bits of the value's own width.
template <typename Char, typename Signed>
errno_t SignedToText(const wchar_t* function, Signed value, Char* buffer, size_t size, int radix) {
  using Unsigned = std::make_unsigned_t<Signed>;
  bool negative = radix == 10 && value < 0;
  Unsigned bits = static_cast<Unsigned>(value);
  return ToText(function, negative ? Unsigned(0) - bits : bits, negative, buffer, size, radix);
}

// Room for 64 binary digits, a sign and the terminator: what the unbounded calls trust.
constexpr size_t kUnbounded = 66;

}  // namespace
}  // namespace winplat::crt

using namespace winplat::crt;

int _wtoi(const wchar_t* str) { return static_cast<int>(ParseChecked(L"_wtoi", str, INT_MIN, INT_MAX)); }

long _wtol(const wchar_t* str) { return static_cast<long>(ParseChecked(L"_wtol", str, INT_MIN, INT_MAX)); }

long long _wtoi64(const wchar_t* str) { return ParseChecked(L"_wtoi64", str, LLONG_MIN, LLONG_MAX); }

double _wtof(const wchar_t* str) {
  if (!str) {
    Fail(L"_wtof", L"str != nullptr", EINVAL);
    return 0.0;
  }
  return std::wcstod(str, nullptr);
}

errno_t _itow_s(int value, wchar_t* buffer, size_t sizeInWords, int radix) {
  return SignedToText(L"_itow_s", value, buffer, sizeInWords, radix);
}

errno_t _itoa_s(int value, char* buffer, size_t sizeInBytes, int radix) {
  return SignedToText(L"_itoa_s", value, buffer, sizeInBytes, radix);
}

errno_t _i64tow_s(long long value, wchar_t* buffer, size_t sizeInWords, int radix) {
  return SignedToText(L"_i64tow_s", value, buffer, sizeInWords, radix);
}

// unsigned long is 32 bits on Windows; a wider host value keeps its low 32 bits.
errno_t _ultow_s(unsigned long value, wchar_t* buffer, size_t sizeInWords, int radix) {
  return ToText(L"_ultow_s", static_cast<uint32_t>(value), false, buffer, sizeInWords, radix);
}

errno_t _ui64tow_s(unsigned long long value, wchar_t* buffer, size_t sizeInWords, int radix) {
  return ToText(L"_ui64tow_s", value, false, buffer, sizeInWords, radix);
}

wchar_t* _itow(int value, wchar_t* buffer, int radix) {
  SignedToText(L"_itow", value, buffer, kUnbounded, radix);
  return buffer;
}
