#pragma once
// The tokens of resource scripts, after preprocessing.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace qorrc {

struct Location {
  std::string file;
  int line = 0;
};

enum class TokenKind { Identifier, Number, String, Punct, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;       // the spelling (a string's text without quotes, in UTF-8)
  int64_t number = 0;     // the value of a number
  bool isLong = false;    // a number written with an L suffix
  std::u16string string;  // a string's text, escapes resolved
  Location where;
  size_t column = 0;      // where the token starts in its line

  bool Is(TokenKind k, std::string_view spelling) const { return kind == k && text == spelling; }
  bool IsPunct(std::string_view spelling) const { return Is(TokenKind::Punct, spelling); }
  // Keywords of the language compare without regard to case, as the compiler of the
  // platform compares them.
  bool IsKeyword(std::string_view keyword) const;
};

class CompileError : public std::runtime_error {
 public:
  CompileError(const Location& where, const std::string& message)
      : std::runtime_error(where.file + ":" + std::to_string(where.line) + ": error: " + message) {}
};

}  // namespace qorrc
