#pragma once
// Resource text is stored as UTF-16 units; wchar_t holds whole code points here.
#include <windows.h>

#include <string>

namespace winplat::resources {

// Reads `units` little-endian 16-bit units from unaligned bytes and joins
// surrogate pairs; a lone surrogate becomes U+FFFD.
std::wstring WidenUtf16(const BYTE* data, size_t units);

// Reads one little-endian 16-bit or 32-bit number from unaligned bytes.
WORD ReadWord(const BYTE* data);
DWORD ReadDword(const BYTE* data);

}  // namespace winplat::resources
