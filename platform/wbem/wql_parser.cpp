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

class WqlParser {
 public:
  explicit WqlParser(std::vector<WqlToken> tokens) : m_tokens(std::move(tokens)) {}

  std::optional<WqlQuery> Query() {
    if (Keyword(L"SELECT")) return Finish(Select());
    if (Keyword(L"ASSOCIATORS")) return Finish(Association(false));
    if (Keyword(L"REFERENCES")) return Finish(Association(true));
    return std::nullopt;
  }

 private:
  template <class Q>
  std::optional<WqlQuery> Finish(std::optional<Q> query) {
    if (!query || Peek().kind != Kind::End) return std::nullopt;
    return WqlQuery(std::move(*query));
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
  std::optional<std::wstring> Name() {
    if (Peek().kind != Kind::Word || IsReserved(Peek().text)) return std::nullopt;
    return Take().text;
  }

  std::optional<WqlSelect> Select() {
    WqlSelect query;
    if (!Punct(L"*")) {
      do {
        auto property = Name();
        if (!property) return std::nullopt;
        query.properties.push_back(std::move(*property));
      } while (Punct(L","));
    }
    if (!Keyword(L"FROM")) return std::nullopt;
    auto className = Name();
    if (!className) return std::nullopt;
    query.className = std::move(*className);
    if (Keyword(L"WHERE")) {
      query.where = Or();
      if (!query.where) return std::nullopt;
    }
    return query;
  }

  std::unique_ptr<WqlCondition> Joined(WqlCondition::Kind kind, std::unique_ptr<WqlCondition> left,
                                       std::unique_ptr<WqlCondition> right) {
    auto joined = std::make_unique<WqlCondition>();
    joined->kind = kind;
    joined->left = std::move(left);
    joined->right = std::move(right);
    return joined;
  }

  std::unique_ptr<WqlCondition> Or() {
    auto left = And();
    while (left && Keyword(L"OR")) {
      auto right = And();
      if (!right) return nullptr;
      left = Joined(WqlCondition::Kind::Or, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<WqlCondition> And() {
    auto left = Factor();
    while (left && Keyword(L"AND")) {
      auto right = Factor();
      if (!right) return nullptr;
      left = Joined(WqlCondition::Kind::And, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<WqlCondition> Factor() {
    if (Keyword(L"NOT")) {
      auto operand = Factor();
      if (!operand) return nullptr;
      return Joined(WqlCondition::Kind::Not, std::move(operand), nullptr);
    }
    if (Punct(L"(")) {
      auto inner = Or();
      if (!inner || !Punct(L")")) return nullptr;
      return inner;
    }
    return Comparison();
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
      if (Peek().kind != Kind::Operator) return nullptr;
      condition->op = Flipped(Take().text);
      auto property = Name();
      if (!property) return nullptr;
      condition->property = std::move(*property);
      condition->literal = std::move(*literal);
      return condition;
    }
    auto property = Name();
    if (!property) return nullptr;
    condition->property = std::move(*property);
    if (Keyword(L"IS")) {
      condition->kind = Keyword(L"NOT") ? WqlCondition::Kind::IsNotNull : WqlCondition::Kind::IsNull;
      return Keyword(L"NULL") ? std::move(condition) : nullptr;
    }
    if (Peek().kind != Kind::Operator) return nullptr;
    condition->op = Take().text;
    auto literal = Literal();
    if (!literal) return nullptr;
    condition->literal = std::move(*literal);
    return condition;
  }

  bool Assignment(std::wstring& target) {
    if (!target.empty() || Peek().kind != Kind::Operator || Take().text != L"=") return false;
    auto name = Name();
    if (!name) return false;
    target = std::move(*name);
    return true;
  }

  std::optional<WqlAssociation> Association(bool references) {
    WqlAssociation query;
    query.references = references;
    if (!Keyword(L"OF") || Peek().kind != Kind::Path) return std::nullopt;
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
        ok = !std::exchange(query.classDefsOnly, true);
      else if (Keyword(L"KeysOnly"))
        ok = !std::exchange(query.keysOnly, true);
      if (!ok) return std::nullopt;
      any = true;
    }
    if (!any || (query.classDefsOnly && query.keysOnly)) return std::nullopt;
    return query;
  }

  std::vector<WqlToken> m_tokens;
  size_t m_pos = 0;
};

}  // namespace

std::optional<WqlQuery> ParseWql(std::wstring_view query) {
  auto tokens = TokenizeWql(query);
  if (!tokens) return std::nullopt;
  return WqlParser(std::move(*tokens)).Query();
}

}  // namespace winplat::wbem
