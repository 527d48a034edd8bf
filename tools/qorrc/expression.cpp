#include "expression.h"

#include <array>

namespace qorrc {
namespace {

struct Binary {
  std::string_view spelling;
  int level;
};

constexpr std::array<Binary, 18> kBinary = {{{"||", 1},
                                             {"&&", 2},
                                             {"|", 3},
                                             {"^", 4},
                                             {"&", 5},
                                             {"==", 6},
                                             {"!=", 6},
                                             {"<", 7},
                                             {">", 7},
                                             {"<=", 7},
                                             {">=", 7},
                                             {"<<", 8},
                                             {">>", 8},
                                             {"+", 9},
                                             {"-", 9},
                                             {"*", 10},
                                             {"/", 10},
                                             {"%", 10}}};

int LevelOf(const Token& token) {
  if (token.kind != TokenKind::Punct) return 0;
  for (const Binary& op : kBinary)
    if (token.text == op.spelling) return op.level;
  return 0;
}

int64_t Apply(const Token& op, int64_t a, int64_t b) {
  const std::string& s = op.text;
  if ((s == "/" || s == "%") && b == 0) throw CompileError(op.where, "division by zero");
  if (s == "||") return a || b;
  if (s == "&&") return a && b;
  if (s == "|") return a | b;
  if (s == "^") return a ^ b;
  if (s == "&") return a & b;
  if (s == "==") return a == b;
  if (s == "!=") return a != b;
  if (s == "<") return a < b;
  if (s == ">") return a > b;
  if (s == "<=") return a <= b;
  if (s == ">=") return a >= b;
  if (s == "<<") return static_cast<int64_t>(static_cast<uint64_t>(a) << (b & 63));
  if (s == ">>") return a >> (b & 63);
  if (s == "+") return a + b;
  if (s == "-") return a - b;
  if (s == "*") return a * b;
  if (s == "/") return a / b;
  return a % b;
}

int64_t ParseUnary(TokenStream& in, Identifiers identifiers) {
  const Token& token = in.Next();
  if (token.kind == TokenKind::Number) return token.number;
  if (token.IsPunct("(")) {
    int64_t value = ParseExpression(in, identifiers);
    in.Expect(")");
    return value;
  }
  if (token.IsPunct("-")) return -ParseUnary(in, identifiers);
  if (token.IsPunct("+")) return ParseUnary(in, identifiers);
  if (token.IsPunct("~")) return ~ParseUnary(in, identifiers);
  if (token.IsPunct("!")) return !ParseUnary(in, identifiers);
  if (token.kind == TokenKind::Identifier && identifiers == Identifiers::AreZero) return 0;
  if (token.kind == TokenKind::Identifier) throw CompileError(token.where, "'" + token.text + "' is not defined");
  throw CompileError(token.where, token.kind == TokenKind::End ? "expression expected" : "unexpected '" + token.text + "'");
}

}  // namespace

const Token& TokenStream::Peek(size_t ahead) const {
  return position_ + ahead < tokens_.size() ? tokens_[position_ + ahead] : end_;
}

const Token& TokenStream::Next() {
  const Token& token = Peek();
  if (position_ < tokens_.size()) ++position_;
  return token;
}

bool TokenStream::Accept(std::string_view punct) {
  if (!Peek().IsPunct(punct)) return false;
  Next();
  return true;
}

void TokenStream::Expect(std::string_view punct) {
  if (!Accept(punct)) throw CompileError(Peek().where, "'" + std::string(punct) + "' expected");
}

const Token& TokenStream::ExpectString() {
  if (Peek().kind != TokenKind::String) throw CompileError(Peek().where, "string expected");
  return Next();
}

int64_t ParseExpression(TokenStream& in, Identifiers identifiers, int lowestLevel) {
  // Precedence climbing: each loop takes the operators of one level or above.
  struct Climber {
    TokenStream& in;
    Identifiers identifiers;
    int64_t Parse(int minLevel) {
      int64_t left = ParseUnary(in, identifiers);
      for (int level = LevelOf(in.Peek()); level >= minLevel; level = LevelOf(in.Peek())) {
        const Token& op = in.Next();
        int64_t right = Parse(level + 1);
        left = Apply(op, left, right);
      }
      return left;
    }
  };
  return Climber{in, identifiers}.Parse(lowestLevel);
}

bool StartsExpression(const Token& token) {
  return token.kind == TokenKind::Number || token.IsPunct("(") || token.IsPunct("-") || token.IsPunct("+") ||
         token.IsPunct("~") || token.IsPunct("!");
}

}  // namespace qorrc
