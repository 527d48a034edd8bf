#include "files/encoding.h"

#include "base/text.h"

namespace winplat::files {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

unsigned Byte(std::string_view bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }

std::wstring DecodeUtf16Le(std::string_view bytes) {
  std::wstring result;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t unit = Byte(bytes, i) | (Byte(bytes, i + 1) << 8);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      char32_t low = Byte(bytes, i + 2) | (Byte(bytes, i + 3) << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    result.push_back(static_cast<wchar_t>(unit));
  }
  return result;
}

std::string EncodeUtf16Le(std::wstring_view text) {
  std::string result(kUtf16LeBom);
  auto put = [&](char32_t unit) {
    result.push_back(static_cast<char>(unit & 0xFF));
    result.push_back(static_cast<char>(unit >> 8));
  };
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c > 0xFFFF ? 0xFFFD : c);
    }
  }
  return result;
}

bool IsUtf8(std::string_view bytes) {
  return text::WideToUtf8(text::Utf8ToWide(bytes)) == bytes;
}

}  // namespace

std::wstring DecodeText(std::string_view bytes, Encoding* encoding) {
  Encoding found = Encoding::Utf8;
  std::wstring result;
  if (bytes.substr(0, 2) == kUtf16LeBom) {
    found = Encoding::Utf16Le;
    result = DecodeUtf16Le(bytes.substr(2));
  } else if (bytes.substr(0, 3) == kUtf8Bom) {
    found = Encoding::Utf8Bom;
    result = text::Utf8ToWide(bytes.substr(3));
  } else if (IsUtf8(bytes)) {
    result = text::Utf8ToWide(bytes);
  } else {
    found = Encoding::Ansi;
    for (char c : bytes) result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  }
  if (encoding) *encoding = found;
  return result;
}

std::string EncodeText(std::wstring_view text, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf16Le:
      return EncodeUtf16Le(text);
    case Encoding::Utf8Bom:
      return std::string(kUtf8Bom) + text::WideToUtf8(text);
    case Encoding::Ansi: {
      std::string result;
      for (wchar_t c : text) result.push_back(c < 0x100 ? static_cast<char>(c) : '?');
      return result;
    }
    case Encoding::Utf8:
      break;
  }
  return text::WideToUtf8(text);
}

}  // namespace winplat::files
