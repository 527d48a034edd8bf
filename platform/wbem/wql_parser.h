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

namespace winplat::wbem {

struct WqlCondition {
  enum class Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind = Kind::Compare;
  std::unique_ptr<WqlCondition> left;   // And, Or, Not
  std::unique_ptr<WqlCondition> right;  // And, Or
  std::wstring property;                // Compare, IsNull, IsNotNull
  std::wstring op;                      // "=", "<>", "<", ">", "<=", ">=", the property on its left
  Value literal;                        // CIM_STRING, CIM_SINT64, CIM_UINT64, CIM_REAL64 or CIM_BOOLEAN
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

// None for a query that is not well formed (WBEM_E_INVALID_QUERY).
std::optional<WqlQuery> ParseWql(std::wstring_view query);

}  // namespace winplat::wbem
