// The encodings of .reg files: UTF-16LE with a byte-order mark, UTF-8, and the
// ANSI code page 1252 of REGEDIT4 files.
#include "base/text.h"
#include "crt/codepage.h"
#include "registry/reg_file.h"

namespace winplat::registry {
namespace {

// REGEDIT4 files are in the machine's ANSI page.
constexpr crt::SingleByteCodePage kAnsi{1252};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Bom = "\xFF\xFE";

}  // namespace

std::wstring AnsiToWide(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  for (char b : bytes) text.push_back(static_cast<wchar_t>(kAnsi.ToWide(static_cast<unsigned char>(b))));
  return text;
}

std::string WideToAnsi(std::wstring_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (wchar_t c : text) {
    unsigned char b = '?';
    kAnsi.FromWide(static_cast<char32_t>(c), b);
    bytes.push_back(static_cast<char>(b));
  }
  return bytes;
}

std::vector<BYTE> WideToUtf16Bytes(std::wstring_view text) {
  std::string units = text::WideToUtf16Le(text);
  return std::vector<BYTE>(units.begin(), units.end());
}

std::wstring Utf16BytesToWide(const BYTE* bytes, size_t size) { return text::Utf16LeToWide(bytes, size); }

bool IsTextType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK || type == REG_MULTI_SZ;
}

std::wstring DecodeRegBytes(std::string_view bytes) {
  if (bytes.starts_with(kUtf16Bom)) {
    bytes.remove_prefix(kUtf16Bom.size());
    return Utf16BytesToWide(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  }
  if (bytes.starts_with(kUtf8Bom)) return text::Utf8ToWide(bytes.substr(kUtf8Bom.size()));
  if (bytes.starts_with("REGEDIT4")) return AnsiToWide(bytes);
  return text::Utf8ToWide(bytes);
}

std::string EncodeRegText(std::wstring_view text, RegFormat format) {
  switch (format) {
    case RegFormat::Unicode: {
      std::vector<BYTE> units = WideToUtf16Bytes(text);
      return std::string(kUtf16Bom) + std::string(units.begin(), units.end());
    }
    case RegFormat::Utf8: return text::WideToUtf8(text);
    case RegFormat::Regedit4: return WideToAnsi(text);
  }
  return {};
}

}  // namespace winplat::registry
