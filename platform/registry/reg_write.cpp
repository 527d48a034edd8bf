// A key's subtree as .reg text, laid out as the registry editor writes it.
#include "registry/reg_file.h"

namespace winplat::registry {
namespace {

constexpr std::wstring_view kNewLine = L"\r\n";
// The editor wraps hex data so that no line grows past 80 columns.
constexpr size_t kHexLineLimit = 76;

void AppendHexByte(std::wstring& out, unsigned value) {
  constexpr std::wstring_view digits = L"0123456789abcdef";
  out.push_back(digits[(value >> 4) & 0xF]);
  out.push_back(digits[value & 0xF]);
}

std::wstring HexNumber(uint32_t value, bool padded) {
  std::wstring out;
  for (int shift = 24; shift >= 0; shift -= 8) AppendHexByte(out, (value >> shift) & 0xFF);
  if (!padded) {
    size_t first = out.find_first_not_of(L'0');
    out.erase(0, first == std::wstring::npos ? out.size() - 1 : first);
  }
  return out;
}

std::wstring Quoted(std::wstring_view text) {
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'"') out.push_back(L'\\');
    out.push_back(c);
  }
  out.push_back(L'"');
  return out;
}

// The text of a REG_SZ value that the "quoted" form gives back byte for byte.
std::optional<std::wstring> PlainText(const Value& value) {
  if (value.type != REG_SZ || value.data.size() % sizeof(wchar_t) != 0 || value.data.empty()) return std::nullopt;
  std::wstring text = BytesText(value.data);
  if (text.back() != L'\0') return std::nullopt;
  text.pop_back();
  if (text.find_first_of(std::wstring_view(L"\0\r\n", 3)) != std::wstring::npos) return std::nullopt;
  return text;
}

std::vector<BYTE> FileBytes(const Value& value, RegFormat format) {
  if (!IsTextType(value.type)) return value.data;
  std::wstring text = BytesText(value.data);
  if (format != RegFormat::Regedit4) return WideToUtf16Bytes(text);
  std::string ansi = WideToAnsi(text);
  return std::vector<BYTE>(ansi.begin(), ansi.end());
}

void AppendHexData(std::wstring& line, const Value& value, RegFormat format) {
  line += value.type == REG_BINARY ? std::wstring(L"hex:") : L"hex(" + HexNumber(value.type, false) + L"):";
  std::vector<BYTE> bytes = FileBytes(value, format);
  size_t column = line.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    bool last = i + 1 == bytes.size();
    if (column + 3 > kHexLineLimit) {
      line += L"\\";
      line += kNewLine;
      line += L"  ";
      column = 2;
    }
    AppendHexByte(line, bytes[i]);
    if (!last) line.push_back(L',');
    column += 3;
  }
}

void AppendValue(std::wstring& out, const Value& value, RegFormat format) {
  std::wstring line = value.name.empty() ? std::wstring(L"@") : Quoted(value.name);
  line.push_back(L'=');
  if (std::optional<std::wstring> text = PlainText(value)) {
    line += Quoted(*text);
  } else if (value.type == REG_DWORD && value.data.size() == sizeof(DWORD)) {
    uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) | (uint32_t{value.data[3]} << 24);
    line += L"dword:" + HexNumber(number, true);
  } else {
    AppendHexData(line, value, format);
  }
  out += line;
  out += kNewLine;
}

void AppendKey(std::wstring& out, const Key& key, const std::wstring& path, RegFormat format) {
  out += L"[" + path + L"]";
  out += kNewLine;
  for (const Value& value : key.values) AppendValue(out, value, format);
  out += kNewLine;
  for (const auto& [name, child] : key.subKeys) AppendKey(out, *child, path + L"\\" + child->name, format);
}

}  // namespace

std::wstring WriteRegText(const Key& key, RegFormat format) {
  std::wstring out(format == RegFormat::Regedit4 ? L"REGEDIT4" : L"Windows Registry Editor Version 5.00");
  out += kNewLine;
  out += kNewLine;
  AppendKey(out, key, FullPathOf(key), format);
  return out;
}

}  // namespace winplat::registry
