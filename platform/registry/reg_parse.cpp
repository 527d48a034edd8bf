// .reg text to a list of changes. The whole text is parsed before anything is
// applied, so a bad line leaves the registry as it was.
#include "base/text.h"
#include "registry/reg_file.h"

namespace winplat::registry {
namespace {

constexpr std::wstring_view kHeader5 = L"Windows Registry Editor Version 5.00";
constexpr std::wstring_view kHeader4 = L"REGEDIT4";

struct BadLine {
  std::string message;
};

std::wstring_view TrimLeft(std::wstring_view s) {
  while (!s.empty() && (s.front() == L' ' || s.front() == L'\t')) s.remove_prefix(1);
  return s;
}

std::wstring_view Trim(std::wstring_view s) {
  s = TrimLeft(s);
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::wstring_view> SplitLines(std::wstring_view text) {
  std::vector<std::wstring_view> lines;
  while (true) {
    size_t end = text.find_first_of(L"\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::wstring_view::npos) break;
    size_t next = end + 1;
    if (text[end] == L'\r' && next < text.size() && text[next] == L'\n') ++next;
    text.remove_prefix(next);
  }
  return lines;
}

std::string Quote(std::wstring_view s) { return "\"" + text::WideToUtf8(s) + "\""; }

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// A number of 1 to `maxDigits` hexadecimal digits, or nothing.
std::optional<uint32_t> HexNumber(std::wstring_view digits, size_t maxDigits) {
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  for (wchar_t c : digits) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return value;
}

// A quoted string at the start of `rest` with the editor's two escapes, \\ and \".
std::wstring TakeQuoted(std::wstring_view& rest) {
  std::wstring out;
  for (size_t i = 1; i < rest.size(); ++i) {
    wchar_t c = rest[i];
    if (c == L'"') {
      rest.remove_prefix(i + 1);
      return out;
    }
    if (c == L'\\') {
      wchar_t next = i + 1 < rest.size() ? rest[i + 1] : L'\0';
      if (next != L'\\' && next != L'"') throw BadLine{"unknown escape sequence in a quoted string (write \\\\ for \\)"};
      c = next;
      ++i;
    }
    out.push_back(c);
  }
  throw BadLine{"quoted string without its closing quote"};
}

std::vector<BYTE> HexBytes(std::wstring_view list) {
  std::vector<BYTE> bytes;
  if (Trim(list).empty()) return bytes;
  while (true) {
    size_t comma = list.find(L',');
    std::wstring_view item = Trim(list.substr(0, comma));
    std::optional<uint32_t> byte = HexNumber(item, 2);
    // The editor leaves a comma before a wrapped line's backslash; a last empty item is that.
    if (!byte && !(item.empty() && comma == std::wstring_view::npos && !bytes.empty()))
      throw BadLine{"bad byte " + Quote(item) + " in hex data (expected two hex digits)"};
    if (byte) bytes.push_back(static_cast<BYTE>(*byte));
    if (comma == std::wstring_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return bytes;
}

class Parser {
 public:
  explicit Parser(std::vector<std::wstring_view> lines) : m_lines(std::move(lines)) {}

  std::vector<RegChange> Run() {
    std::wstring_view header = Trim(m_lines[0]);
    if (!header.empty() && header.front() == L'\xFEFF') header.remove_prefix(1);
    if (header == kHeader4)
      m_ansi = true;
    else if (header != kHeader5)
      throw BadLine{"not a registry file: the first line must be \"Windows Registry Editor Version 5.00\" or "
                    "\"REGEDIT4\""};
    for (m_next = 1; m_next < m_lines.size();) {
      m_lineNumber = static_cast<int>(m_next) + 1;
      std::wstring line = NextLogicalLine();
      if (line.empty() || line.front() == L';') continue;
      if (line.front() == L'[')
        KeyLine(line);
      else
        ValueLine(line);
    }
    return std::move(m_changes);
  }

  int LineNumber() const { return m_lineNumber; }

 private:
  // A line with the lines its trailing backslashes continue onto.
  std::wstring NextLogicalLine() {
    std::wstring line(Trim(m_lines[m_next++]));
    if (line.empty() || line.front() == L'[' || line.front() == L';') return line;
    while (!line.empty() && line.back() == L'\\' && m_next < m_lines.size()) {
      line.pop_back();
      line += Trim(m_lines[m_next++]);
    }
    return line;
  }

  void KeyLine(std::wstring_view line) {
    if (line.back() != L']') throw BadLine{"key line without its closing bracket"};
    std::wstring_view path = line.substr(1, line.size() - 2);
    bool remove = !path.empty() && path.front() == L'-';
    if (remove) path.remove_prefix(1);
    std::optional<FullPath> full = ParseFullPath(path);
    if (!full) throw BadLine{"unknown root key in " + Quote(path)};
    if (path.find(L"\\\\") != std::wstring_view::npos || path.back() == L'\\')
      throw BadLine{"empty key name in " + Quote(path)};
    if (remove && full->components.empty()) throw BadLine{"a root key cannot be deleted"};
    if (full->components.size() > kMaxKeyDepth)
      throw BadLine{"the key path goes deeper than " + std::to_string(kMaxKeyDepth) + " levels"};
    for (std::wstring_view component : full->components)
      if (component.size() > kMaxKeyNameLength)
        throw BadLine{"a key name is longer than " + std::to_string(kMaxKeyNameLength) + " characters"};
    m_key = std::wstring(path);
    m_keyDeleted = remove;
    m_changes.push_back({remove ? RegChange::Kind::DeleteKey : RegChange::Kind::CreateKey, m_key, {}, REG_NONE, {}});
  }

  void ValueLine(std::wstring_view line) {
    std::wstring name;
    if (line.front() == L'@')
      line.remove_prefix(1);
    else if (line.front() == L'"')
      name = TakeQuoted(line);
    else
      throw BadLine{"unrecognised line (expected [key], \"name\"=data, @=data or a ; comment)"};
    if (m_key.empty()) throw BadLine{"value line before the first [key] line"};
    if (m_keyDeleted) throw BadLine{"value line in the section of a deleted key"};
    line = TrimLeft(line);
    if (line.empty() || line.front() != L'=') throw BadLine{"expected = after the value name"};
    line = Trim(line.substr(1));

    RegChange change{RegChange::Kind::SetValue, m_key, std::move(name), REG_NONE, {}};
    if (line == L"-") {
      change.kind = RegChange::Kind::DeleteValue;
    } else if (!line.empty() && line.front() == L'"') {
      std::wstring value = TakeQuoted(line);
      if (!Trim(line).empty()) throw BadLine{"unexpected text after the quoted string"};
      change.type = REG_SZ;
      change.data = TextBytes(value + L'\0');
    } else if (text::StartsWithNoCase(line, L"dword:")) {
      std::optional<uint32_t> number = HexNumber(line.substr(6), 8);
      if (!number) throw BadLine{"dword: needs 1 to 8 hex digits"};
      change.type = REG_DWORD;
      change.data = {static_cast<BYTE>(*number), static_cast<BYTE>(*number >> 8), static_cast<BYTE>(*number >> 16),
                     static_cast<BYTE>(*number >> 24)};
    } else if (text::StartsWithNoCase(line, L"hex")) {
      HexValue(line.substr(3), change);
    } else {
      throw BadLine{"unrecognised value data (expected \"text\", dword:, hex:, hex(n): or -)"};
    }
    m_changes.push_back(std::move(change));
  }

  void HexValue(std::wstring_view rest, RegChange& change) {
    change.type = REG_BINARY;
    if (!rest.empty() && rest.front() == L'(') {
      size_t close = rest.find(L')');
      std::optional<uint32_t> type =
          close == std::wstring_view::npos ? std::nullopt : HexNumber(rest.substr(1, close - 1), 8);
      if (!type) throw BadLine{"hex(n): needs a type of 1 to 8 hex digits"};
      change.type = *type;
      rest.remove_prefix(close + 1);
    }
    if (rest.empty() || rest.front() != L':') throw BadLine{"expected : after hex or hex(n)"};
    std::vector<BYTE> bytes = HexBytes(rest.substr(1));
    if (!IsTextType(change.type)) {
      change.data = std::move(bytes);
      return;
    }
    // Texts are stored in the file as the editor's format keeps them; here as wchar_t.
    if (m_ansi) {
      change.data = TextBytes(AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
      return;
    }
    if (bytes.size() % 2) throw BadLine{"odd number of bytes in UTF-16 text data"};
    change.data = TextBytes(Utf16BytesToWide(bytes.data(), bytes.size()));
  }

  std::vector<std::wstring_view> m_lines;
  size_t m_next = 0;
  int m_lineNumber = 1;
  bool m_ansi = false;
  std::wstring m_key;
  bool m_keyDeleted = false;
  std::vector<RegChange> m_changes;
};

}  // namespace

RegParse ParseRegText(std::wstring_view text, std::string_view source) {
  Parser parser(SplitLines(text));
  RegParse parse;
  try {
    parse.changes = parser.Run();
  } catch (const BadLine& bad) {
    parse.result = {false, std::string(source) + ":" + std::to_string(parser.LineNumber()) + ": " + bad.message};
  }
  return parse;
}

}  // namespace winplat::registry
