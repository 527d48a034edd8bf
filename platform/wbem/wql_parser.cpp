#include "wbem/wql_parser.h"

#include <utility>

#include "base/text.h"
#include "wbem/wql_lexer.h"

namespace winplat::wbem {
namespace {

using Kind = WqlToken::Kind;

bool IsReserved(std::wstring_view word) {
  static constexpr std::wstring_view kReserved[] = {L"SELECT", L"FROM", L"WHERE", L"AND", L"OR",
                                                    L"NOT",    L"IS",   L"NULL",  L"TRUE", L"FALSE"};
  for (std::wstring_view reserved : kReserved)
    if (text::EqualsNoCase(word, reserved)) return true;
  return false;
}

std::wstring Flipped(const std::wstring& op) {
  if (op == L"<") return L">";
  if (op == L">") return L"<";
  if (op == L"<=") return L">=";
  if (op == L">=") return L"<=";
  return op;
}

// WQL's own forms that this repository does not run; naming them is kinder than calling
// the query malformed.
bool IsUnsupported(std::wstring_view word) {
  static constexpr std::wstring_view kUnsupported[] = {L"LIKE", L"ISA"};
  for (std::wstring_view unsupported : kUnsupported)
    if (text::EqualsNoCase(word, unsupported)) return true;
  return false;
}

class WqlParser {
 public:
  WqlParser(std::vector<WqlToken> tokens, WqlError* error) : m_tokens(std::move(tokens)), m_error(error) {}

  std::optional<WqlQuery> Query() {
    if (Keyword(L"SELECT")) return Finish(Select());
    if (Keyword(L"ASSOCIATORS")) return Finish(Association(false));
    if (Keyword(L"REFERENCES")) return Finish(Association(true));
    return Fail(L"a query begins with SELECT, ASSOCIATORS OF or REFERENCES OF");
  }

 private:
  template <class Q>
  std::optional<WqlQuery> Finish(std::optional<Q> query) {
    if (!query) return std::nullopt;
    if (Peek().kind != Kind::End) return Fail(L"the query should end here");
    return WqlQuery(std::move(*query));
  }

  // Records the first failure, at the token in hand; later ones follow from it.
  std::nullopt_t Fail(std::wstring_view description) {
    if (!m_failed && m_error) {
      const WqlToken& token = Peek();
      if (token.kind == Kind::Word && IsUnsupported(token.text))
        *m_error = {text::ToUpper(token.text) + L" is a form of WQL that this repository does not support", token.offset};
      else
        *m_error = {std::wstring(description), token.offset};
    }
    m_failed = true;
    return std::nullopt;
  }

  std::unique_ptr<WqlCondition> FailCondition(std::wstring_view description) {
    Fail(description);
    return nullptr;
  }

  const WqlToken& Peek() const { return m_tokens[m_pos]; }
  const WqlToken& Take() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }

  bool Keyword(std::wstring_view word) {
    if (Peek().kind != Kind::Word || !text::EqualsNoCase(Peek().text, word)) return false;
    ++m_pos;
    return true;
  }

  bool Punct(std::wstring_view punct) {
    if (Peek().kind != Kind::Punct || Peek().text != punct) return false;
    ++m_pos;
    return true;
  }

  // A class or property name: a word that is not one of the language's own.
  std::optional<std::wstring> Name(std::wstring_view what) {
    if (Peek().kind != Kind::Word || IsReserved(Peek().text) || IsUnsupported(Peek().text)) {
      Fail(std::wstring(L"a ") + std::wstring(what) + L" name was expected");
      return std::nullopt;
    }
    return Take().text;
  }

  std::optional<WqlSelect> Select() {
    WqlSelect query;
    if (!Punct(L"*")) {
      do {
        auto property = Name(L"property");
        if (!property) return std::nullopt;
        query.properties.push_back(std::move(*property));
      } while (Punct(L","));
    }
    if (!Keyword(L"FROM")) return Fail(L"FROM was expected");
    auto className = Name(L"class");
    if (!className) return std::nullopt;
    query.className = std::move(*className);
    if (Keyword(L"WHERE")) {
      query.where = Or();
      if (!query.where) return std::nullopt;
    }
    return query;
  }

  // The chain of operands joined by the keyword; one operand stands for itself.
  template <class Operand>
  std::unique_ptr<WqlCondition> Chain(WqlCondition::Kind kind, std::wstring_view keyword, Operand operand) {
    auto first = (this->*operand)();
    if (!first || Peek().kind != Kind::Word || !text::EqualsNoCase(Peek().text, keyword)) return first;
    auto chain = std::make_unique<WqlCondition>();
    chain->kind = kind;
    chain->operands.push_back(std::move(first));
    while (Keyword(keyword)) {
      auto next = (this->*operand)();
      if (!next) return nullptr;
      chain->operands.push_back(std::move(next));
    }
    return chain;
  }

  std::unique_ptr<WqlCondition> Or() { return Chain(WqlCondition::Kind::Or, L"OR", &WqlParser::And); }
  std::unique_ptr<WqlCondition> And() { return Chain(WqlCondition::Kind::And, L"AND", &WqlParser::Factor); }

  // Parentheses and NOT are the only ways to nest, each a level deeper.
  std::unique_ptr<WqlCondition> Factor() {
    if (Peek().kind == Kind::Punct && Peek().text == L"(") return Nested(&WqlParser::Parenthesized);
    if (Peek().kind == Kind::Word && text::EqualsNoCase(Peek().text, L"NOT")) return Nested(&WqlParser::Negated);
    return Comparison();
  }

  std::unique_ptr<WqlCondition> Nested(std::unique_ptr<WqlCondition> (WqlParser::*inner)()) {
    if (m_depth == kMaxWqlNesting)
      return FailCondition(L"the condition nests more than " + std::to_wstring(kMaxWqlNesting) + L" levels deep");
    ++m_depth;
    auto condition = (this->*inner)();
    --m_depth;
    return condition;
  }

  std::unique_ptr<WqlCondition> Parenthesized() {
    Punct(L"(");
    auto inner = Or();
    if (!inner) return nullptr;
    if (!Punct(L")")) return FailCondition(L"a closing parenthesis was expected");
    return inner;
  }

  std::unique_ptr<WqlCondition> Negated() {
    Keyword(L"NOT");
    auto operand = Factor();
    if (!operand) return nullptr;
    auto negated = std::make_unique<WqlCondition>();
    negated->kind = WqlCondition::Kind::Not;
    negated->operands.push_back(std::move(operand));
    return negated;
  }

  std::optional<Value> Literal() {
    const WqlToken& token = Peek();
    std::optional<Value> value;
    if (token.kind == Kind::Text) value = Value::Text(token.text);
    if (token.kind == Kind::Integer) value = Value::Int(token.unsignedInteger ? CIM_UINT64 : CIM_SINT64, token.integer);
    if (token.kind == Kind::Real) value = Value::Of(CIM_REAL64, token.real);
    if (token.kind == Kind::Word && text::EqualsNoCase(token.text, L"TRUE")) value = Value::Bool(true);
    if (token.kind == Kind::Word && text::EqualsNoCase(token.text, L"FALSE")) value = Value::Bool(false);
    if (value) ++m_pos;
    return value;
  }

  std::unique_ptr<WqlCondition> Comparison() {
    auto condition = std::make_unique<WqlCondition>();
    if (auto literal = Literal()) {
      if (Peek().kind != Kind::Operator) return FailCondition(L"a comparison operator was expected");
      condition->op = Flipped(Take().text);
      auto property = Name(L"property");
      if (!property) return nullptr;
      condition->property = std::move(*property);
      condition->literal = std::move(*literal);
      return condition;
    }
    auto property = Name(L"property");
    if (!property) return nullptr;
    condition->property = std::move(*property);
    if (Keyword(L"IS")) {
      condition->kind = Keyword(L"NOT") ? WqlCondition::Kind::IsNotNull : WqlCondition::Kind::IsNull;
      if (!Keyword(L"NULL")) return FailCondition(L"NULL was expected after IS");
      return condition;
    }
    if (Peek().kind != Kind::Operator) return FailCondition(L"a comparison operator was expected");
    condition->op = Take().text;
    auto literal = Literal();
    if (!literal) return FailCondition(L"a text, number, TRUE or FALSE was expected");
    condition->literal = std::move(*literal);
    return condition;
  }

  // A keyword of its own, just taken; a second one is refused at it.
  bool Flag(bool& flag) {
    if (!flag) return flag = true;
    --m_pos;
    Fail(L"the keyword is given twice");
    return false;
  }

  bool Assignment(std::wstring& target) {
    if (!target.empty()) return Fail(L"the keyword is given twice"), false;
    if (Peek().kind != Kind::Operator || Peek().text != L"=") return Fail(L"= was expected"), false;
    Take();
    auto name = Name(L"class or role");
    if (!name) return false;
    target = std::move(*name);
    return true;
  }

  std::optional<WqlAssociation> Association(bool references) {
    WqlAssociation query;
    query.references = references;
    if (!Keyword(L"OF")) return Fail(L"OF was expected");
    if (Peek().kind != Kind::Path) return Fail(L"an object path in braces was expected");
    query.objectPath = Take().text;
    if (!Keyword(L"WHERE")) return query;
    bool any = false;
    while (Peek().kind == Kind::Word) {
      bool ok = false;
      if (Keyword(L"ResultClass"))
        ok = Assignment(query.resultClass);
      else if (Keyword(L"Role"))
        ok = Assignment(query.role);
      else if (!references && Keyword(L"AssocClass"))
        ok = Assignment(query.assocClass);
      else if (!references && Keyword(L"ResultRole"))
        ok = Assignment(query.resultRole);
      else if (Keyword(L"ClassDefsOnly"))
        ok = Flag(query.classDefsOnly);
      else if (Keyword(L"KeysOnly"))
        ok = Flag(query.keysOnly);
      else
        Fail(references ? L"ResultClass, Role, ClassDefsOnly or KeysOnly was expected"
                        : L"ResultClass, AssocClass, Role, ResultRole, ClassDefsOnly or KeysOnly was expected");
      if (!ok) return std::nullopt;
      any = true;
    }
    if (!any) return Fail(L"a keyword was expected after WHERE");
    if (query.classDefsOnly && query.keysOnly) return Fail(L"ClassDefsOnly and KeysOnly exclude each other");
    return query;
  }

  std::vector<WqlToken> m_tokens;
  WqlError* m_error;
  size_t m_pos = 0;
  size_t m_depth = 0;
  bool m_failed = false;
};

}  // namespace

std::optional<WqlQuery> ParseWql(std::wstring_view query, WqlError* error) {
  auto tokens = TokenizeWql(query, error);
  if (!tokens) return std::nullopt;
  return WqlParser(std::move(*tokens), error).Query();
}

}  // namespace winplat::wbem
