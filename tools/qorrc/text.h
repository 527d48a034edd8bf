#pragma once
// Source text: scripts and headers are UTF-8 (with or without a byte-order mark) or
// UTF-16LE with one; resources store UTF-16.
#include <filesystem>
#include <string>
#include <string_view>

namespace qorrc {

// The file's text as UTF-8; throws std::runtime_error when it cannot be read.
std::string ReadSourceFile(const std::filesystem::path& path);
std::string ReadBinaryFile(const std::filesystem::path& path);

// Appends one code point as UTF-16 / UTF-8.
void AppendUtf16(std::u16string& out, char32_t codePoint);
void AppendUtf8(std::string& out, char32_t codePoint);
// Decodes the UTF-8 sequence at `text[i]` and moves `i` past it.
char32_t NextCodePoint(std::string_view text, size_t& i);
std::u16string Utf8ToUtf16(std::string_view text);
std::u16string ToUpperAscii(std::u16string text);

}  // namespace qorrc
