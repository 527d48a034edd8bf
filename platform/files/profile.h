#pragma once
// The text of an initialization (.ini) file as the profile functions see it:
// "[section]" lines, each followed by "key=value" lines; names compared without
// regard to case, the first of several equal names counting. Edits keep every other
// line (comments, blank lines) as it stands.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace winplat::files {

class IniText {
 public:
  static IniText Parse(std::wstring_view text);
  // The lines joined with carriage return and line feed, each line ended.
  std::wstring Serialize() const;

  std::vector<std::wstring> SectionNames() const;
  // The section's "key=value" entries, both sides trimmed; empty when it is missing.
  std::vector<std::pair<std::wstring, std::wstring>> Entries(std::wstring_view section) const;
  std::optional<std::wstring> Value(std::wstring_view section, std::wstring_view key) const;

  void Set(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  void EraseKey(std::wstring_view section, std::wstring_view key);
  void EraseSection(std::wstring_view section);

 private:
  // Index of the first line of each section with this name: its header.
  std::vector<size_t> Headers(std::wstring_view section) const;
  // The lines after a header that belong to its section.
  std::pair<size_t, size_t> Body(size_t header) const;
  std::optional<size_t> KeyLine(size_t header, std::wstring_view key) const;

  std::vector<std::wstring> m_lines;
};

}  // namespace winplat::files
