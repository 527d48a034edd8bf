#pragma once
// UTF-8 on the terminal, wide text inside, converted as the platform converts it; and
// the small text forms the host prints.
#include <string>
#include <string_view>

namespace qorhost {

std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view utf8);

// "0x8004100C": eight upper-case digits.
std::string Hex(unsigned long value);
// Without blanks, tabs and carriage returns at either end.
std::wstring Trimmed(std::wstring_view line);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
// In double quotes, with quotes, backslashes, line ends and tabs escaped.
std::wstring Quoted(std::wstring_view text);

}  // namespace qorhost
