#include "lexer.h"

#include <cctype>

#include "text.h"

namespace qorrc {
namespace {

bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A string literal starting at the opening quote; "" inside stands for one quote.
Token ReadString(std::string_view line, size_t& i, const Location& where) {
  Token token{TokenKind::String, {}, 0, false, {}, where};
  ++i;
  while (true) {
    if (i >= line.size()) throw CompileError(where, "string without its closing quote");
    char c = line[i];
    if (c == '"') {
      if (i + 1 < line.size() && line[i + 1] == '"') {
        token.string.push_back(u'"');
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    if (c != '\\') {
      size_t start = i;
      char32_t codePoint = NextCodePoint(line, i);
      AppendUtf16(token.string, codePoint);
      token.text.append(line.substr(start, i - start));
      continue;
    }
    if (++i >= line.size()) throw CompileError(where, "string ends with a backslash");
    char e = line[i++];
    char32_t value = 0;
    switch (e) {
      case 'n': value = u'\n'; break;
      case 't': value = u'\t'; break;
      case 'r': value = u'\r'; break;
      case 'a': value = 0x07; break;
      case 'b': value = 0x08; break;
      case 'f': value = 0x0C; break;
      case 'v': value = 0x0B; break;
      case '\\': value = u'\\'; break;
      case '"': value = u'"'; break;
      case '\'': value = u'\''; break;
      case 'x': case 'X': {
        int digits = 0;
        while (digits < 4 && i < line.size() && HexValue(line[i]) >= 0) {
          value = value * 16 + static_cast<char32_t>(HexValue(line[i++]));
          ++digits;
        }
        if (digits == 0) throw CompileError(where, "\\x without hexadecimal digits");
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          value = static_cast<char32_t>(e - '0');
          for (int digits = 1; digits < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++digits)
            value = value * 8 + static_cast<char32_t>(line[i++] - '0');
        } else {
          throw CompileError(where, std::string("unknown escape \\") + e);
        }
    }
    AppendUtf16(token.string, value);
    AppendUtf8(token.text, value);
  }
  return token;
}

Token ReadNumber(std::string_view line, size_t& i, const Location& where) {
  Token token{TokenKind::Number, {}, 0, false, {}, where};
  size_t start = i;
  uint64_t value = 0;
  if (line[i] == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
    i += 2;
    if (i >= line.size() || HexValue(line[i]) < 0) throw CompileError(where, "0x without hexadecimal digits");
    while (i < line.size() && HexValue(line[i]) >= 0) value = value * 16 + static_cast<uint64_t>(HexValue(line[i++]));
  } else {
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) value = value * 10 + (line[i++] - '0');
  }
  while (i < line.size() && (line[i] == 'L' || line[i] == 'l' || line[i] == 'U' || line[i] == 'u')) {
    if (line[i] == 'L' || line[i] == 'l') token.isLong = true;
    ++i;
  }
  if (i < line.size() && IsIdentifierChar(line[i])) throw CompileError(where, "malformed number");
  token.text = std::string(line.substr(start, i - start));
  token.number = static_cast<int64_t>(value);
  return token;
}

}  // namespace

bool Token::IsKeyword(std::string_view keyword) const {
  if (kind != TokenKind::Identifier || text.size() != keyword.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != keyword[i]) return false;
  return true;
}

std::vector<Token> Tokenize(std::string_view line, const Location& where) {
  static constexpr std::string_view kTwoCharPuncts[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>", "##"};
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    size_t column = i;
    size_t before = tokens.size();
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if ((c == 'L' || c == 'l') && i + 1 < line.size() && line[i + 1] == '"') {
      ++i;  // wide strings are strings like any other here
    } else if (c == '"') {
      tokens.push_back(ReadString(line, i, where));
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      tokens.push_back(ReadNumber(line, i, where));
    } else if (IsIdentifierStart(c)) {
      size_t start = i;
      while (i < line.size() && IsIdentifierChar(line[i])) ++i;
      tokens.push_back({TokenKind::Identifier, std::string(line.substr(start, i - start)), 0, false, {}, where});
    } else {
      std::string spelling(1, c);
      for (std::string_view two : kTwoCharPuncts)
        if (line.substr(i, 2) == two) spelling = two;
      i += spelling.size();
      tokens.push_back({TokenKind::Punct, spelling, 0, false, {}, where});
    }
    if (tokens.size() > before) tokens.back().column = column;
  }
  return tokens;
}

}  // namespace qorrc
