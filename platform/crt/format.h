#pragma once
// The platform's one formatter, with the Windows runtime's rules: in wide output %s
// and %c take wide arguments and %S, %hs, %hc narrow ones; in narrow output the
// reverse; %l is 32 bits; %I64, %I32, %I, ll, j, z and t set other sizes; %p is the
// pointer in 16 upper-case hexadecimal digits; %n is refused.
#include <stdarg.h>

#include <string>

namespace winplat::crt {

enum class FormatError {
  None,
  // An unknown or incomplete conversion, or %n: the runtime's parameter validation fails.
  BadFormat,
  // A wide character that the narrow output cannot hold (above U+00FF in the "C" locale).
  Unencodable,
};

// Appends the formatted text to `out`; on an error `out` holds the text up to it.
FormatError Render(const wchar_t* format, va_list args, std::wstring& out);
FormatError Render(const char* format, va_list args, std::string& out);

// For the other areas of the platform: the formatted text. A refused format goes to
// the invalid-parameter handler, as every formatting call of the runtime does, and
// gives an empty text.
std::wstring FormatV(const wchar_t* format, va_list args);
std::wstring Format(const wchar_t* format, ...);

}  // namespace winplat::crt
