#include "files/profile.h"

#include "base/text.h"

namespace winplat::files {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The section a header line names; nullopt for any other line.
std::optional<std::wstring_view> HeaderName(std::wstring_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != L'[') return std::nullopt;
  line.remove_prefix(1);
  size_t close = line.find(L']');
  return Trim(close == std::wstring_view::npos ? line : line.substr(0, close));
}

struct Entry {
  std::wstring_view key;
  std::wstring_view value;
};

// A "key=value" line; comment lines and lines without "=" are not entries.
std::optional<Entry> EntryOf(std::wstring_view line) {
  line = Trim(line);
  size_t equals = line.find(L'=');
  if (line.empty() || line.front() == L';' || equals == std::wstring_view::npos) return std::nullopt;
  return Entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

}  // namespace

IniText IniText::Parse(std::wstring_view text) {
  IniText ini;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    std::wstring_view line = text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    ini.m_lines.emplace_back(line);
    if (end == std::wstring_view::npos) break;
    start = end + 1;
  }
  return ini;
}

std::wstring IniText::Serialize() const {
  std::wstring text;
  for (const std::wstring& line : m_lines) {
    text += line;
    text += L"\r\n";
  }
  return text;
}

std::vector<std::wstring> IniText::SectionNames() const {
  std::vector<std::wstring> names;
  for (const std::wstring& line : m_lines) {
    auto name = HeaderName(line);
    if (!name) continue;
    bool seen = false;
    for (const std::wstring& known : names) seen = seen || text::EqualsNoCase(known, *name);
    if (!seen) names.emplace_back(*name);
  }
  return names;
}

std::vector<size_t> IniText::Headers(std::wstring_view section) const {
  std::vector<size_t> headers;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    auto name = HeaderName(m_lines[i]);
    if (name && text::EqualsNoCase(*name, Trim(section))) headers.push_back(i);
  }
  return headers;
}

std::pair<size_t, size_t> IniText::Body(size_t header) const {
  size_t end = header + 1;
  while (end < m_lines.size() && !HeaderName(m_lines[end])) ++end;
  return {header + 1, end};
}

std::optional<size_t> IniText::KeyLine(size_t header, std::wstring_view key) const {
  auto [begin, end] = Body(header);
  for (size_t i = begin; i < end; ++i) {
    auto entry = EntryOf(m_lines[i]);
    if (entry && text::EqualsNoCase(entry->key, Trim(key))) return i;
  }
  return std::nullopt;
}

std::vector<std::pair<std::wstring, std::wstring>> IniText::Entries(std::wstring_view section) const {
  std::vector<std::pair<std::wstring, std::wstring>> entries;
  std::vector<size_t> headers = Headers(section);
  if (headers.empty()) return entries;
  auto [begin, end] = Body(headers.front());
  for (size_t i = begin; i < end; ++i)
    if (auto entry = EntryOf(m_lines[i])) entries.emplace_back(entry->key, entry->value);
  return entries;
}

std::optional<std::wstring> IniText::Value(std::wstring_view section, std::wstring_view key) const {
  std::vector<size_t> headers = Headers(section);
  if (headers.empty()) return std::nullopt;
  auto line = KeyLine(headers.front(), key);
  if (!line) return std::nullopt;
  return std::wstring(EntryOf(m_lines[*line])->value);
}

void IniText::Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  std::vector<size_t> headers = Headers(section);
  if (headers.empty()) {
    if (!m_lines.empty() && !Trim(m_lines.back()).empty()) m_lines.emplace_back();
    m_lines.push_back(L"[" + std::wstring(Trim(section)) + L"]");
    m_lines.push_back(std::wstring(Trim(key)) + L"=" + std::wstring(value));
    return;
  }
  if (auto line = KeyLine(headers.front(), key)) {
    // The key keeps the spelling it has in the file.
    m_lines[*line] = std::wstring(EntryOf(m_lines[*line])->key) + L"=" + std::wstring(value);
    return;
  }
  auto [begin, end] = Body(headers.front());
  while (end > begin && Trim(m_lines[end - 1]).empty()) --end;
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(end), std::wstring(Trim(key)) + L"=" + std::wstring(value));
}

void IniText::EraseKey(std::wstring_view section, std::wstring_view key) {
  std::vector<size_t> headers = Headers(section);
  if (headers.empty()) return;
  if (auto line = KeyLine(headers.front(), key)) m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*line));
}

void IniText::EraseSection(std::wstring_view section) {
  std::vector<size_t> headers = Headers(section);
  for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
    auto [begin, end] = Body(*it);
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*it), m_lines.begin() + static_cast<std::ptrdiff_t>(end));
  }
}

}  // namespace winplat::files
