#pragma once
// How the text files of the sandbox (.ini files, files tests read back) are stored.
#include <string>
#include <string_view>

namespace winplat::files {

enum class Encoding {
  Utf8,      // no byte-order mark
  Utf8Bom,
  Utf16Le,   // with its byte-order mark, as the platform's editors write it
  Ansi,      // 8-bit text that is not UTF-8, read as Latin-1
};

// Decodes a file's bytes, telling which encoding they used.
std::wstring DecodeText(std::string_view bytes, Encoding* encoding = nullptr);
// Encodes text for a file, with the byte-order mark the encoding has.
std::string EncodeText(std::wstring_view text, Encoding encoding);

}  // namespace winplat::files
