#pragma once
// WQL tokens to a query: SELECT * or a property list FROM a class with an optional
// WHERE of comparisons joined by AND, OR and NOT; ASSOCIATORS OF and REFERENCES OF an
// object with their WHERE keywords. Keywords, classes and properties are matched
// without regard to case.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "wbem/value.h"
#include "wbem/wql_lexer.h"

namespace winplat::wbem {

// And and Or hold every operand of a chain, so that the depth of the tree is the depth of
// the query's nesting, which the parser bounds.
struct WqlCondition {
  enum class Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind = Kind::Compare;
  std::vector<std::unique_ptr<WqlCondition>> operands;  // And, Or (two or more), Not (one)
  std::wstring property;                                // Compare, IsNull, IsNotNull
  std::wstring op;      // "=", "<>", "<", ">", "<=", ">=", the property on its left
  Value literal;        // CIM_STRING, CIM_SINT64, CIM_UINT64, CIM_REAL64 or CIM_BOOLEAN
};

struct WqlSelect {
  std::vector<std::wstring> properties;  // empty for *
  std::wstring className;
  std::unique_ptr<WqlCondition> where;
};

struct WqlAssociation {
  bool references = false;  // REFERENCES OF, else ASSOCIATORS OF
  std::wstring objectPath;
  std::wstring resultClass;
  std::wstring assocClass;
  std::wstring role;
  std::wstring resultRole;
  bool classDefsOnly = false;
  bool keysOnly = false;
};

using WqlQuery = std::variant<WqlSelect, WqlAssociation>;

// How deep parentheses and NOT may nest in a WHERE clause.
inline constexpr size_t kMaxWqlNesting = 64;

// None for a query that is not well formed (WBEM_E_INVALID_QUERY), nests deeper than the
// bound above, or uses a form of WQL this repository does not run (LIKE, ISA); *error,
// when given, says why and where.
std::optional<WqlQuery> ParseWql(std::wstring_view query, WqlError* error = nullptr);

}  // namespace winplat::wbem
