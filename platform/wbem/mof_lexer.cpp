#include "wbem/mof_lexer.h"

#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <limits>

namespace winplat::wbem {
namespace {

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
// Names may hold letters beyond ASCII, as UTF-8 and UTF-16 files carry them.
bool IsWordStart(wchar_t c) { return IsAsciiLetter(c) || c == L'_' || c == L'$' || c >= 0x80; }
bool IsWordChar(wchar_t c) { return IsWordStart(c) || std::iswdigit(static_cast<wint_t>(c)); }
bool IsDigit(wchar_t c) { return std::iswdigit(static_cast<wint_t>(c)) != 0; }

class MofLexer {
 public:
  explicit MofLexer(std::wstring_view textValue) : m_text(textValue) {}

  MofTokens Run() {
    MofTokens result;
    while (SkipBlanks()) {
      std::optional<MofToken> token = m_error.empty() ? Next() : std::nullopt;
      if (!token) {
        result.errorLine = m_line;
        result.error = m_error;
        return result;
      }
      token->line = m_tokenLine;
      if (token->kind == MofToken::Kind::Text && !result.tokens.empty() &&
          result.tokens.back().kind == MofToken::Kind::Text)
        result.tokens.back().text += token->text;
      else
        result.tokens.push_back(std::move(*token));
    }
    MofToken end;
    end.line = m_line;
    result.tokens.push_back(end);
    return result;
  }

 private:
  wchar_t At(size_t offset = 0) const { return m_pos + offset < m_text.size() ? m_text[m_pos + offset] : L'\0'; }

  void Advance() {
    if (At() == L'\n') ++m_line;
    ++m_pos;
  }

  // Skips blanks and comments; false at the end of the text, true before a token or at a
  // comment left open (with the error set at the comment's line).
  bool SkipBlanks() {
    while (m_pos < m_text.size()) {
      if (std::iswspace(static_cast<wint_t>(At()))) {
        Advance();
      } else if (At() == L'/' && At(1) == L'/') {
        while (m_pos < m_text.size() && At() != L'\n') Advance();
      } else if (At() == L'/' && At(1) == L'*') {
        int start = m_line;
        Advance();
        Advance();
        while (m_pos < m_text.size() && !(At() == L'*' && At(1) == L'/')) Advance();
        if (m_pos >= m_text.size()) {
          m_line = start;
          m_error = "comment is not closed";
          return true;
        }
        Advance();
        Advance();
      } else {
        return true;
      }
    }
    return false;
  }

  std::nullopt_t Fail(const char* message) {
    m_error = message;
    return std::nullopt;
  }

  std::optional<MofToken> Next() {
    m_tokenLine = m_line;
    wchar_t c = At();
    if (IsWordStart(c)) return Word();
    if (c == L'"') return Text();
    if (c == L'\'') return Char();
    if (IsDigit(c) || ((c == L'-' || c == L'+') && (IsDigit(At(1)) || At(1) == L'.'))) return Number();
    if (std::wstring_view(L"{}[]();,:=#").find(c) != std::wstring_view::npos) {
      Advance();
      return MofToken{MofToken::Kind::Punct, std::wstring(1, c)};
    }
    return Fail("unexpected character");
  }

  MofToken Word() {
    size_t start = m_pos;
    while (IsWordChar(At())) Advance();
    return {MofToken::Kind::Word, std::wstring(m_text.substr(start, m_pos - start))};
  }

  std::optional<wchar_t> Escape() {
    wchar_t c = At();
    Advance();
    switch (c) {
      case L'b': return L'\b';
      case L't': return L'\t';
      case L'n': return L'\n';
      case L'f': return L'\f';
      case L'r': return L'\r';
      case L'"': return L'"';
      case L'\'': return L'\'';
      case L'\\': return L'\\';
      case L'x':
      case L'X': {
        unsigned value = 0;
        int digits = 0;
        while (digits < 4 && std::iswxdigit(static_cast<wint_t>(At()))) {
          wchar_t d = At();
          value = value * 16 + static_cast<unsigned>(IsDigit(d) ? d - L'0' : (std::towlower(d) - L'a' + 10));
          Advance();
          ++digits;
        }
        if (digits == 0) return std::nullopt;
        return static_cast<wchar_t>(value);
      }
      default: return std::nullopt;
    }
  }

  std::optional<MofToken> Text() {
    Advance();
    std::wstring value;
    while (true) {
      wchar_t c = At();
      if (m_pos >= m_text.size() || c == L'\n') return Fail("text is not closed");
      Advance();
      if (c == L'"') return MofToken{MofToken::Kind::Text, std::move(value)};
      if (c == L'\\') {
        auto escaped = Escape();
        if (!escaped) return Fail("unknown escape in text");
        c = *escaped;
      }
      value.push_back(c);
    }
  }

  std::optional<MofToken> Char() {
    Advance();
    wchar_t c = At();
    if (m_pos >= m_text.size() || c == L'\n') return Fail("character constant is not closed");
    Advance();
    if (c == L'\\') {
      auto escaped = Escape();
      if (!escaped) return Fail("unknown escape in character constant");
      c = *escaped;
    }
    if (At() != L'\'') return Fail("character constant is not closed");
    Advance();
    MofToken token{MofToken::Kind::Char, std::wstring(1, c)};
    token.integer = c;
    return token;
  }

  std::optional<MofToken> Number() {
    size_t start = m_pos;
    if (At() == L'-' || At() == L'+') Advance();
    bool hex = At() == L'0' && (At(1) == L'x' || At(1) == L'X');
    if (hex) {
      Advance();
      Advance();
      while (std::iswxdigit(static_cast<wint_t>(At()))) Advance();
    } else {
      while (IsDigit(At())) Advance();
    }
    bool real = false;
    if (!hex && At() == L'.') {
      real = true;
      Advance();
      while (IsDigit(At())) Advance();
    }
    if (!hex && (At() == L'e' || At() == L'E')) {
      real = true;
      Advance();
      if (At() == L'-' || At() == L'+') Advance();
      if (!IsDigit(At())) return Fail("malformed number");
      while (IsDigit(At())) Advance();
    }
    if (IsWordChar(At())) return Fail("malformed number");
    std::wstring digits(m_text.substr(start, m_pos - start));
    MofToken token{real ? MofToken::Kind::Real : MofToken::Kind::Integer, digits};
    errno = 0;
    wchar_t* end = nullptr;
    if (real) {
      token.real = std::wcstod(digits.c_str(), &end);
    } else if (digits[0] == L'-') {
      token.integer = std::wcstoll(digits.c_str(), &end, 0);
    } else {
      unsigned long long magnitude = std::wcstoull(digits.c_str(), &end, 0);
      token.integer = static_cast<long long>(magnitude);
      token.unsignedInteger = magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    }
    if (errno == ERANGE || !end || *end != L'\0') return Fail("number out of range");
    return token;
  }

  std::wstring_view m_text;
  size_t m_pos = 0;
  int m_line = 1;
  int m_tokenLine = 1;
  std::string m_error;
};

}  // namespace

MofTokens TokenizeMof(std::wstring_view textValue) { return MofLexer(textValue).Run(); }

}  // namespace winplat::wbem
