#include "files/encoding.h"

#include "base/text.h"

namespace winplat::files {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";


bool IsUtf8(std::string_view bytes) {
  return text::WideToUtf8(text::Utf8ToWide(bytes)) == bytes;
}

}  // namespace

std::wstring DecodeText(std::string_view bytes, Encoding* encoding) {
  Encoding found = Encoding::Utf8;
  std::wstring result;
  if (bytes.substr(0, 2) == kUtf16LeBom) {
    found = Encoding::Utf16Le;
    result = text::Utf16LeToWide(bytes.data() + 2, bytes.size() - 2);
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
      return std::string(kUtf16LeBom) + text::WideToUtf16Le(text);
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
