#include "resources/utf16.h"

#include "base/text.h"

namespace winplat::resources {

WORD ReadWord(const BYTE* data) { return static_cast<WORD>(data[0] | (data[1] << 8)); }

DWORD ReadDword(const BYTE* data) {
  return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
         (static_cast<DWORD>(data[3]) << 24);
}

std::wstring WidenUtf16(const BYTE* data, size_t units) { return text::Utf16LeToWide(data, units * 2); }

}  // namespace winplat::resources
