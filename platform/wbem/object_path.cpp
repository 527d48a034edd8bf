// The object-path parser and builder.
#include "wbem/object_path.h"

#include <cwctype>
#include <limits>

#include "base/text.h"

namespace winplat::wbem {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsNameStart(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c >= 0x80; }
bool IsNameChar(wchar_t c) { return IsNameStart(c) || (c >= L'0' && c <= L'9'); }
bool IsBlank(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

class PathReader {
 public:
  explicit PathReader(std::wstring_view text) : m_text(text) {}

  bool AtEnd() const { return m_pos == m_text.size(); }
  wchar_t Peek() const { return AtEnd() ? L'\0' : m_text[m_pos]; }
  bool Take(wchar_t c) {
    if (Peek() != c) return false;
    ++m_pos;
    return true;
  }
  std::wstring_view Rest() const { return m_text.substr(m_pos); }
  void Skip(size_t count) { m_pos += count; }

  std::optional<std::wstring> Name() {
    if (!IsNameStart(Peek())) return std::nullopt;
    size_t start = m_pos;
    while (IsNameChar(Peek())) ++m_pos;
    return std::wstring(m_text.substr(start, m_pos - start));
  }

  // A server or namespace element: anything up to a separator or a colon, no blanks.
  std::optional<std::wstring> Element() {
    size_t start = m_pos;
    while (!AtEnd() && !IsSeparator(Peek()) && Peek() != L':') {
      if (IsBlank(Peek())) return std::nullopt;
      ++m_pos;
    }
    if (m_pos == start) return std::nullopt;
    return std::wstring(m_text.substr(start, m_pos - start));
  }

  std::optional<Value> KeyValue() {
    wchar_t c = Peek();
    if (c == L'"' || c == L'\'') return Quoted(c);
    if (c == L'-' || std::iswdigit(static_cast<wint_t>(c))) return Number();
    if (auto word = Name()) {
      if (text::EqualsNoCase(*word, L"TRUE")) return Value::Bool(true);
      if (text::EqualsNoCase(*word, L"FALSE")) return Value::Bool(false);
    }
    return std::nullopt;
  }

 private:
  std::optional<Value> Quoted(wchar_t quote) {
    ++m_pos;
    std::wstring result;
    while (!AtEnd()) {
      wchar_t c = m_text[m_pos++];
      if (c == quote) return Value::Text(std::move(result));
      if (c == L'\\') {
        if (AtEnd()) return std::nullopt;
        c = m_text[m_pos++];
      }
      result.push_back(c);
    }
    return std::nullopt;
  }

  std::optional<Value> Number() {
    bool negative = Take(L'-');
    unsigned long long magnitude = 0;
    int base = 10;
    if (Rest().size() > 1 && Peek() == L'0' && (m_text[m_pos + 1] == L'x' || m_text[m_pos + 1] == L'X')) {
      base = 16;
      m_pos += 2;
    }
    size_t start = m_pos;
    while (!AtEnd()) {
      wchar_t c = Peek();
      int digit = std::iswdigit(static_cast<wint_t>(c))           ? c - L'0'
                  : base == 16 && c >= L'a' && c <= L'f' ? c - L'a' + 10
                  : base == 16 && c >= L'A' && c <= L'F' ? c - L'A' + 10
                                                         : -1;
      if (digit < 0) break;
      if (magnitude > (std::numeric_limits<unsigned long long>::max() - static_cast<unsigned>(digit)) / base)
        return std::nullopt;
      magnitude = magnitude * base + static_cast<unsigned>(digit);
      ++m_pos;
    }
    if (m_pos == start) return std::nullopt;
    if (negative) {
      if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1) return std::nullopt;
      return Value::Int(CIM_SINT64, static_cast<long long>(0 - magnitude));
    }
    bool fitsSigned = magnitude <= static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    return Value::Int(fitsSigned ? CIM_SINT64 : CIM_UINT64, static_cast<long long>(magnitude));
  }

  std::wstring_view m_text;
  size_t m_pos = 0;
};

// The namespace elements up to the colon that ends them.
bool ReadNamespaces(PathReader& reader, std::vector<std::wstring>& namespaces) {
  while (true) {
    auto element = reader.Element();
    if (!element) return false;
    namespaces.push_back(std::move(*element));
    if (reader.Take(L':')) return true;
    if (!IsSeparator(reader.Peek())) return false;
    reader.Skip(1);
  }
}

bool StartsWithServer(std::wstring_view text) {
  return text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]);
}

// The "\\server\" in front of a path, if it has one; false when it is malformed.
bool ReadServer(PathReader& reader, std::wstring_view textValue, std::wstring& server) {
  if (!StartsWithServer(textValue)) return true;
  reader.Skip(2);
  auto element = reader.Element();
  if (!element || !IsSeparator(reader.Peek())) return false;
  server = std::move(*element);
  reader.Skip(1);
  return true;
}

// Whether a relative path begins with a namespace: a colon before anything a key needs.
bool HasNamespacePart(std::wstring_view text) {
  for (wchar_t c : text) {
    if (c == L':') return true;
    if (c == L'.' || c == L'=' || c == L'"' || c == L'\'') return false;
  }
  return false;
}

bool ReadKeys(PathReader& reader, ObjectPath& path) {
  if (reader.Take(L'=')) {
    if (reader.Take(L'@')) {
      path.singleton = true;
      return reader.AtEnd();
    }
    auto value = reader.KeyValue();
    if (!value) return false;
    path.keys.push_back({L"", std::move(*value)});
    return reader.AtEnd();
  }
  if (!reader.Take(L'.')) return false;
  do {
    auto name = reader.Name();
    if (!name || !reader.Take(L'=')) return false;
    auto value = reader.KeyValue();
    if (!value) return false;
    path.keys.push_back({std::move(*name), std::move(*value)});
  } while (reader.Take(L','));
  return reader.AtEnd();
}

std::wstring KeyText(const Value& value) {
  const Scalar* item = value.Item();
  if (!item) return L"NULL";
  if (const auto* textValue = std::get_if<std::wstring>(item)) return QuotePathText(*textValue);
  return ScalarText(value.ElementType(), *item);
}

bool SameKeyValue(const Value& a, const Value& b) {
  const Scalar* x = a.Item();
  const Scalar* y = b.Item();
  if (!x || !y) return false;
  const auto* tx = std::get_if<std::wstring>(x);
  const auto* ty = std::get_if<std::wstring>(y);
  if (tx && ty) {
    if (text::EqualsNoCase(*tx, *ty)) return true;
    auto px = ParseObjectPath(*tx);
    auto py = ParseObjectPath(*ty);
    return px && py && !px->IsClass() && SamePathTarget(*px, *py);
  }
  if (tx || ty) return ScalarText(a.ElementType(), *x) == ScalarText(b.ElementType(), *y);
  return *x == *y;
}

}  // namespace

std::wstring ObjectPath::Namespace() const {
  std::wstring joined;
  for (const std::wstring& element : namespaces) {
    if (!joined.empty()) joined += L'\\';
    joined += element;
  }
  return joined;
}

std::optional<ObjectPath> ParseObjectPath(std::wstring_view textValue) {
  ObjectPath path;
  PathReader reader(textValue);
  if (!ReadServer(reader, textValue, path.server)) return std::nullopt;
  bool namespaced = !path.server.empty() || HasNamespacePart(textValue);
  if (namespaced && !ReadNamespaces(reader, path.namespaces)) return std::nullopt;
  auto className = reader.Name();
  if (!className) return std::nullopt;
  path.className = std::move(*className);
  if (reader.AtEnd()) return path;
  if (!ReadKeys(reader, path)) return std::nullopt;
  return path;
}

std::optional<NamespacePath> ParseNamespacePath(std::wstring_view textValue) {
  NamespacePath path;
  PathReader reader(textValue);
  if (!ReadServer(reader, textValue, path.server)) return std::nullopt;
  while (true) {
    auto element = reader.Element();
    if (!element) return std::nullopt;
    path.namespaces.push_back(std::move(*element));
    if (reader.AtEnd()) return path;
    if (!IsSeparator(reader.Peek())) return std::nullopt;
    reader.Skip(1);
  }
}

std::wstring QuotePathText(std::wstring_view textValue) {
  std::wstring quoted = L"\"";
  for (wchar_t c : textValue) {
    if (c == L'"' || c == L'\\') quoted += L'\\';
    quoted += c;
  }
  return quoted + L"\"";
}

std::wstring FormatObjectPath(const ObjectPath& path) {
  std::wstring result;
  if (!path.server.empty()) result = L"\\\\" + path.server + L"\\";
  if (!path.namespaces.empty()) result += path.Namespace() + L":";
  result += path.className;
  if (path.singleton) return result + L"=@";
  if (path.keys.size() == 1 && path.keys[0].name.empty()) return result + L"=" + KeyText(path.keys[0].value);
  for (size_t i = 0; i < path.keys.size(); ++i) {
    result += i == 0 ? L'.' : L',';
    result += path.keys[i].name + L"=" + KeyText(path.keys[i].value);
  }
  return result;
}

bool SamePathTarget(const ObjectPath& a, const ObjectPath& b) {
  if (!text::EqualsNoCase(a.className, b.className) || a.singleton != b.singleton) return false;
  if (a.keys.size() != b.keys.size()) return false;
  for (const PathKey& key : a.keys) {
    const PathKey* match = nullptr;
    for (const PathKey& other : b.keys)
      if (text::EqualsNoCase(key.name, other.name)) match = &other;
    if (!match || !SameKeyValue(key.value, match->value)) return false;
  }
  return true;
}

}  // namespace winplat::wbem
