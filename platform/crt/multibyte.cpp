// MultiByteToWideChar and WideCharToMultiByte over the known code pages, with the
// platform's argument checks, size queries and last-error codes.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>

#include "base/text.h"
#include "crt/codepage.h"

namespace winplat::crt {
namespace {

constexpr UINT kAnsiCodePage = 1252;
constexpr UINT kOemCodePage = 437;
constexpr char32_t kReplacement = 0xFFFD;

std::optional<UINT> Resolve(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
      return kAnsiCodePage;
    case CP_OEMCP:
      return kOemCodePage;
    case kAnsiCodePage:
    case kOemCodePage:
    case CP_UTF8:
      return codePage;
    default:
      return std::nullopt;
  }
}

int Failure(DWORD error) {
  SetLastError(error);
  return 0;
}

// A size query (capacity 0) answers the length; a result that does not fit fills
// the buffer as far as it goes and fails.
template <typename Char>
int Deliver(const std::basic_string<Char>& text, Char* out, int capacity) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return Failure(ERROR_INVALID_PARAMETER);
  int length = static_cast<int>(text.size());
  if (capacity == 0) return length;
  std::memcpy(out, text.data(), static_cast<size_t>(std::min(length, capacity)) * sizeof(Char));
  if (length > capacity) return Failure(ERROR_INSUFFICIENT_BUFFER);
  return length;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Each
// broken sequence (its longest valid beginning) becomes one U+FFFD, or fails the
// call when the caller asked for MB_ERR_INVALID_CHARS.
bool DecodeUtf8(const unsigned char* s, size_t n, bool strict, std::wstring& out) {
  size_t i = 0;
  while (i < n) {
    unsigned char lead = s[i];
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int need = 0;
    char32_t c = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      need = 2;
      c = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3;
      c = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    size_t j = i + 1;
    int got = 0;
    while (need > 0 && got < need && j < n && s[j] >= low && s[j] <= high) {
      c = (c << 6) | (s[j] & 0x3F);
      low = 0x80;
      high = 0xBF;
      ++j;
      ++got;
    }
    if (need == 0 || got < need) {
      if (strict) return false;
      c = kReplacement;
    }
    out.push_back(static_cast<wchar_t>(c));
    i = j;
  }
  return true;
}

bool EncodeUtf8(const wchar_t* s, size_t n, bool strict, std::string& out) {
  for (size_t i = 0; i < n; ++i) {
    char32_t c = static_cast<char32_t>(s[i]);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      if (strict) return false;
      c = kReplacement;
    }
    text::AppendUtf8(out, c);
  }
  return true;
}

// The flags each kind of page accepts. MB_COMPOSITE is refused: the stand-in does
// not decompose characters. MB_USEGLYPHCHARS and the WC_ composition flags change
// nothing for the pages it knows.
bool FlagsFit(UINT page, DWORD flags, bool toWide) {
  if (page == CP_UTF8) return (flags & ~DWORD(toWide ? MB_ERR_INVALID_CHARS : WC_ERR_INVALID_CHARS)) == 0;
  DWORD allowed = toWide ? DWORD(MB_PRECOMPOSED | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS)
                         : DWORD(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                                 WC_NO_BEST_FIT_CHARS);
  return (flags & ~allowed) == 0;
}

}  // namespace
}  // namespace winplat::crt

using namespace winplat::crt;

UINT WINAPI GetACP(void) { return kAnsiCodePage; }
UINT WINAPI GetOEMCP(void) { return kOemCodePage; }

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr))
    return Failure(ERROR_INVALID_PARAMETER);
  std::optional<UINT> page = Resolve(CodePage);
  if (!page) return Failure(ERROR_INVALID_PARAMETER);
  if (!FlagsFit(*page, dwFlags, true)) return Failure(ERROR_INVALID_FLAGS);

  // -1: the source's terminator is converted too, and counted in the result.
  size_t length = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  const auto* bytes = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  std::wstring text;
  if (*page == CP_UTF8) {
    if (!DecodeUtf8(bytes, length, (dwFlags & MB_ERR_INVALID_CHARS) != 0, text))
      return Failure(ERROR_NO_UNICODE_TRANSLATION);
  } else {
    SingleByteCodePage table{*page};
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<wchar_t>(table.ToWide(bytes[i])));
  }
  return Deliver(text, lpWideCharStr, cchWideChar);
}

// Without best-fit tables every page behaves as with WC_NO_BEST_FIT_CHARS: a
// character the page lacks becomes the default character.
int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr))
    return Failure(ERROR_INVALID_PARAMETER);
  std::optional<UINT> page = Resolve(CodePage);
  if (!page) return Failure(ERROR_INVALID_PARAMETER);
  if (!FlagsFit(*page, dwFlags, false)) return Failure(ERROR_INVALID_FLAGS);
  if (*page == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar)) return Failure(ERROR_INVALID_PARAMETER);

  size_t length = cchWideChar == -1 ? std::wcslen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  std::string text;
  if (*page == CP_UTF8) {
    if (!EncodeUtf8(lpWideCharStr, length, (dwFlags & WC_ERR_INVALID_CHARS) != 0, text))
      return Failure(ERROR_NO_UNICODE_TRANSLATION);
  } else {
    SingleByteCodePage table{*page};
    char fallback = lpDefaultChar ? *lpDefaultChar : '?';
    bool usedDefault = false;
    for (size_t i = 0; i < length; ++i) {
      unsigned char byte = 0;
      if (table.FromWide(static_cast<char32_t>(lpWideCharStr[i]), byte)) {
        text.push_back(static_cast<char>(byte));
      } else {
        text.push_back(fallback);
        usedDefault = true;
      }
    }
    if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
  }
  return Deliver(text, lpMultiByteStr, cbMultiByte);
}
