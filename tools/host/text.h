#pragma once
// UTF-8 on the terminal, wide text inside, converted as the platform converts it.
#include <string>
#include <string_view>

namespace qorhost {

std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view utf8);

}  // namespace qorhost
