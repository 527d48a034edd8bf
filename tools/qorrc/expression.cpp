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
  // Arithmetic wraps around, as the machine's does, instead of overflowing.
  const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  if (s == "+") return static_cast<int64_t>(ua + ub);
  if (s == "-") return static_cast<int64_t>(ua - ub);
  if (s == "*") return static_cast<int64_t>(ua * ub);
  if (b == -1) return s == "/" ? static_cast<int64_t>(0 - ua) : 0;
  if (s == "/") return a / b;
  return a % b;
}

// Parentheses and unary operators nest by recursion; past this many levels an input is
// refused rather than allowed to run the compiler out of stack.
constexpr int kMaxNesting = 256;

class ExpressionParser {
 public:
  ExpressionParser(TokenStream& in, Identifiers identifiers) : in_(in), identifiers_(identifiers) {}

  // Precedence climbing: each loop takes the operators of one level or above.
  int64_t Binary(int minLevel) {
    int64_t left = Unary();
    for (int level = LevelOf(in_.Peek()); level >= minLevel; level = LevelOf(in_.Peek())) {
      const Token& op = in_.Next();
      int64_t right = Binary(level + 1);
      left = Apply(op, left, right);
    }
    return left;
  }

 private:
  int64_t Unary() {
    const Token& token = in_.Next();
    if (token.kind == TokenKind::Number) return token.number;
    if (token.IsPunct("(") || token.IsPunct("-") || token.IsPunct("+") || token.IsPunct("~") || token.IsPunct("!")) {
      if (depth_ == kMaxNesting) throw CompileError(token.where, "expression nested too deeply");
      ++depth_;
      int64_t value = Operand(token);
      --depth_;
      return value;
    }
    if (token.kind == TokenKind::Identifier && identifiers_ == Identifiers::AreZero) return 0;
    if (token.kind == TokenKind::Identifier) throw CompileError(token.where, "'" + token.text + "' is not defined");
    throw CompileError(token.where,
                       token.kind == TokenKind::End ? "expression expected" : "unexpected '" + token.text + "'");
  }

  // What follows an opening parenthesis or a unary operator.
  int64_t Operand(const Token& token) {
    if (token.IsPunct("(")) {
      int64_t value = Binary(1);
      in_.Expect(")");
      return value;
    }
    int64_t value = Unary();
    if (token.IsPunct("-")) return static_cast<int64_t>(0 - static_cast<uint64_t>(value));
    if (token.IsPunct("~")) return ~value;
    if (token.IsPunct("!")) return !value;
    return value;
  }

  TokenStream& in_;
  Identifiers identifiers_;
  int depth_ = 0;
};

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
  return ExpressionParser(in, identifiers).Binary(lowestLevel);
}

bool StartsExpression(const Token& token) {
  return token.kind == TokenKind::Number || token.IsPunct("(") || token.IsPunct("-") || token.IsPunct("+") ||
         token.IsPunct("~") || token.IsPunct("!");
}

}  // namespace qorrc
