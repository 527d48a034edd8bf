#pragma once
// MOF text to tokens, each with its line: words, texts (adjacent ones joined), character
// constants, integers (decimal or 0x hexadecimal), reals and punctuation. Comments in
// the // and /* */ forms are skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winplat::wbem {

struct MofToken {
  enum class Kind { Word, Text, Char, Integer, Real, Punct, End } kind = Kind::End;
  std::wstring text;  // the word, the unescaped text or the punctuation
  long long integer = 0;
  bool unsignedInteger = false;  // a decimal too large for the signed 64-bit range
  double real = 0;
  int line = 1;
};

struct MofTokens {
  std::vector<MofToken> tokens;
  int errorLine = 0;  // when the text could not be read
  std::string error;
};

MofTokens TokenizeMof(std::wstring_view textValue);

}  // namespace winplat::wbem
