#include "resources/utf16.h"

namespace winplat::resources {

WORD ReadWord(const BYTE* data) { return static_cast<WORD>(data[0] | (data[1] << 8)); }

DWORD ReadDword(const BYTE* data) {
  return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
         (static_cast<DWORD>(data[3]) << 24);
}

std::wstring WidenUtf16(const BYTE* data, size_t units) {
  std::wstring text;
  text.reserve(units);
  for (size_t i = 0; i < units; ++i) {
    WORD unit = ReadWord(data + 2 * i);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      WORD low = ReadWord(data + 2 * (i + 1));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    text.push_back(unit >= 0xD800 && unit <= 0xDFFF ? L'\xFFFD' : static_cast<wchar_t>(unit));
  }
  return text;
}

}  // namespace winplat::resources
