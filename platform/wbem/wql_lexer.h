#pragma once
// WQL text to tokens. Texts are in double or single quotes, with \\, \" and \' as their
// only escapes; numbers are decimal, with a sign and a fraction; the object path of
// ASSOCIATORS OF and REFERENCES OF comes whole, as written between its braces.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winplat::wbem {

struct WqlToken {
  enum class Kind { Word, Text, Integer, Real, Operator, Punct, Path, End } kind = Kind::End;
  std::wstring text;  // the word, the unescaped text, the operator, the punctuation or the path
  long long integer = 0;
  bool unsignedInteger = false;  // above the signed 64-bit range, held as its bit pattern
  double real = 0;
  size_t offset = 0;  // where the token starts in the query
};

// Why a query is not one, and where: the offset of the character or token at fault.
struct WqlError {
  std::wstring description;
  size_t offset = 0;
};

// None when the text holds a malformed literal or a character WQL does not know; *error,
// when given, says which and where.
std::optional<std::vector<WqlToken>> TokenizeWql(std::wstring_view query, WqlError* error = nullptr);

}  // namespace winplat::wbem
