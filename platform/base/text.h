#pragma once
// Text helpers shared by the stand-in areas.
#include <string>
#include <string_view>

namespace winplat::text {

// Upper-case fold used by the platform's case-insensitive names (ASCII and Latin-1).
wchar_t FoldUpper(wchar_t c);
// ASCII-only fold, as the C runtime's _wcsicmp in the "C" locale.
wchar_t FoldAsciiUpper(wchar_t c);

bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
int CompareNoCase(std::wstring_view a, std::wstring_view b);
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);
bool EndsWithNoCase(std::wstring_view text, std::wstring_view suffix);
std::wstring ToUpper(std::wstring_view text);

// Orders names without regard to case, for maps keyed by platform names.
struct LessNoCase {
  using is_transparent = void;
  bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareNoCase(a, b) < 0; }
};

// UTF-8 on the host side, UTF-32 in wchar_t here. Invalid input becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
// One code point, neither a surrogate nor beyond U+10FFFF, as its UTF-8 bytes.
void AppendUtf8(std::string& out, char32_t c);

// Little-endian UTF-16 as the platform stores text in files, registry data and
// resources. Surrogate pairs join into one character; a lone surrogate becomes U+FFFD,
// and a trailing odd byte is ignored.
std::wstring Utf16LeToWide(const void* bytes, size_t byteCount);
// Characters beyond U+FFFF become surrogate pairs; no byte-order mark is written.
std::string WideToUtf16Le(std::wstring_view text);

}  // namespace winplat::text
