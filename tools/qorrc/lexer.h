#pragma once
// Splits one logical line of a script (comments already removed) into tokens.
#include <string_view>
#include <vector>

#include "token.h"

namespace qorrc {

std::vector<Token> Tokenize(std::string_view line, const Location& where);

}  // namespace qorrc
