#pragma once
// A cursor over tokens and the C-like constant expressions of scripts and #if lines.
#include <cstdint>
#include <vector>

#include "token.h"

namespace qorrc {

class TokenStream {
 public:
  explicit TokenStream(const std::vector<Token>& tokens) : tokens_(tokens) {}

  const Token& Peek(size_t ahead = 0) const;
  const Token& Next();
  bool AtEnd() const { return Peek().kind == TokenKind::End; }
  // Consumes the punctuation when it is next.
  bool Accept(std::string_view punct);
  void Expect(std::string_view punct);
  const Token& ExpectString();

 private:
  const std::vector<Token>& tokens_;
  size_t position_ = 0;
  Token end_;
};

enum class Identifiers { AreErrors, AreZero };

// Binary operators bind as in C; `lowestLevel` 3 leaves out || and &&, 4 also |
// (so that a style list can read its terms one by one).
int64_t ParseExpression(TokenStream& in, Identifiers identifiers, int lowestLevel = 1);

// Whether an expression can start at the next token.
bool StartsExpression(const Token& token);

}  // namespace qorrc
