#include "wbem/wql_lexer.h"

#include <cerrno>
#include <cwchar>
#include <cwctype>

namespace winplat::wbem {
namespace {

bool IsWordStart(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c >= 0x80; }
bool IsWordChar(wchar_t c) { return IsWordStart(c) || std::iswdigit(static_cast<wint_t>(c)); }
bool IsDigit(wchar_t c) { return std::iswdigit(static_cast<wint_t>(c)) != 0; }

class WqlLexer {
 public:
  explicit WqlLexer(std::wstring_view query) : m_query(query) {}

  std::optional<std::vector<WqlToken>> Run(WqlError* error) {
    std::vector<WqlToken> tokens;
    while (true) {
      while (m_pos < m_query.size() && std::iswspace(static_cast<wint_t>(m_query[m_pos]))) ++m_pos;
      if (m_pos == m_query.size()) break;
      const size_t start = m_pos;
      auto token = Next();
      if (!token) {
        if (error) *error = {Problem(start), start};
        return std::nullopt;
      }
      token->offset = start;
      tokens.push_back(std::move(*token));
    }
    tokens.push_back({});
    tokens.back().offset = m_query.size();
    return tokens;
  }

 private:
  // What kind of token failed at the offset.
  std::wstring Problem(size_t start) const {
    wchar_t c = m_query[start];
    if (c == L'"' || c == L'\'') return L"a text literal is not closed or holds an escape other than \\\\, \\\" or \\'";
    if (c == L'{') return L"the object path's braces are not closed";
    if (IsDigit(c) || c == L'-' || c == L'+') return L"the number is malformed or out of range";
    return std::wstring(L"the character '") + c + L"' has no meaning in WQL";
  }

  std::optional<WqlToken> Next() {
    wchar_t c = m_query[m_pos];
    if (IsWordStart(c)) return Word();
    if (c == L'"' || c == L'\'') return Text(c);
    if (IsDigit(c) || ((c == L'-' || c == L'+') && m_pos + 1 < m_query.size() && IsDigit(m_query[m_pos + 1])))
      return Number();
    if (c == L'{') return Path();
    if (c == L'(' || c == L')' || c == L',' || c == L'*') {
      ++m_pos;
      return WqlToken{WqlToken::Kind::Punct, std::wstring(1, c)};
    }
    return Operator();
  }

  WqlToken Word() {
    size_t start = m_pos;
    while (m_pos < m_query.size() && IsWordChar(m_query[m_pos])) ++m_pos;
    return {WqlToken::Kind::Word, std::wstring(m_query.substr(start, m_pos - start))};
  }

  std::optional<WqlToken> Text(wchar_t quote) {
    ++m_pos;
    std::wstring value;
    while (m_pos < m_query.size()) {
      wchar_t c = m_query[m_pos++];
      if (c == quote) return WqlToken{WqlToken::Kind::Text, std::move(value)};
      if (c == L'\\') {
        if (m_pos == m_query.size()) return std::nullopt;
        c = m_query[m_pos++];
        if (c != L'\\' && c != L'"' && c != L'\'') return std::nullopt;
      }
      value.push_back(c);
    }
    return std::nullopt;
  }

  std::optional<WqlToken> Number() {
    size_t start = m_pos;
    if (m_query[m_pos] == L'-' || m_query[m_pos] == L'+') ++m_pos;
    while (m_pos < m_query.size() && IsDigit(m_query[m_pos])) ++m_pos;
    bool real = m_pos < m_query.size() && m_query[m_pos] == L'.';
    if (real) {
      ++m_pos;
      size_t fraction = m_pos;
      while (m_pos < m_query.size() && IsDigit(m_query[m_pos])) ++m_pos;
      if (m_pos == fraction) return std::nullopt;
    }
    if (m_pos < m_query.size() && IsWordChar(m_query[m_pos])) return std::nullopt;
    std::wstring digits(m_query.substr(start, m_pos - start));
    WqlToken token{real ? WqlToken::Kind::Real : WqlToken::Kind::Integer, digits};
    errno = 0;
    if (real) {
      token.real = std::wcstod(digits.c_str(), nullptr);
    } else {
      token.integer = std::wcstoll(digits.c_str(), nullptr, 10);
      if (errno == ERANGE && digits[0] != L'-') {
        errno = 0;
        token.integer = static_cast<long long>(std::wcstoull(digits.c_str(), nullptr, 10));
        token.unsignedInteger = true;
      }
    }
    if (errno == ERANGE) return std::nullopt;
    return token;
  }

  // Up to the brace that closes the block; braces inside quoted key values do not count.
  std::optional<WqlToken> Path() {
    size_t start = ++m_pos;
    wchar_t quote = 0;
    for (; m_pos < m_query.size(); ++m_pos) {
      wchar_t c = m_query[m_pos];
      if (quote) {
        if (c == L'\\')
          ++m_pos;
        else if (c == quote)
          quote = 0;
      } else if (c == L'"' || c == L'\'') {
        quote = c;
      } else if (c == L'}') {
        std::wstring path(m_query.substr(start, m_pos - start));
        ++m_pos;
        return WqlToken{WqlToken::Kind::Path, std::move(path)};
      }
    }
    return std::nullopt;
  }

  std::optional<WqlToken> Operator() {
    static constexpr std::wstring_view kOperators[] = {L"<>", L"!=", L"<=", L">=", L"=", L"<", L">"};
    for (std::wstring_view op : kOperators) {
      if (m_query.substr(m_pos, op.size()) == op) {
        m_pos += op.size();
        return WqlToken{WqlToken::Kind::Operator, std::wstring(op == L"!=" ? L"<>" : op)};
      }
    }
    return std::nullopt;
  }

  std::wstring_view m_query;
  size_t m_pos = 0;
};

}  // namespace

std::optional<std::vector<WqlToken>> TokenizeWql(std::wstring_view query, WqlError* error) {
  return WqlLexer(query).Run(error);
}

}  // namespace winplat::wbem
