#include "text.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace qorhost {

std::string Utf8(std::wstring_view text) {
  int size = static_cast<int>(text.size());
  int count = size ? WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr) : 0;
  if (count <= 0) return {};
  std::string bytes(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), count, nullptr, nullptr);
  return bytes;
}

std::wstring Wide(std::string_view utf8) {
  int size = static_cast<int>(utf8.size());
  int count = size ? MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0) : 0;
  if (count <= 0) return {};
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
  return wide;
}

std::string Hex(unsigned long value) {
  std::string digits(8, '0');
  unsigned long bits = value & 0xFFFFFFFF;
  for (size_t i = digits.size(); i-- > 0; bits >>= 4) digits[i] = "0123456789ABCDEF"[bits & 0xF];
  return "0x" + digits;
}

std::wstring Trimmed(std::wstring_view line) {
  size_t first = line.find_first_not_of(L" \t\r");
  if (first == std::wstring_view::npos) return L"";
  return std::wstring(line.substr(first, line.find_last_not_of(L" \t\r") - first + 1));
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towupper(static_cast<wint_t>(x)) == std::towupper(static_cast<wint_t>(y));
         });
}

std::wstring Quoted(std::wstring_view text) {
  std::wstring quoted = L"\"";
  for (wchar_t c : text) {
    switch (c) {
      case L'"': quoted += L"\\\""; break;
      case L'\\': quoted += L"\\\\"; break;
      case L'\n': quoted += L"\\n"; break;
      case L'\r': quoted += L"\\r"; break;
      case L'\t': quoted += L"\\t"; break;
      default: quoted += c;
    }
  }
  return quoted + L"\"";
}

}  // namespace qorhost
