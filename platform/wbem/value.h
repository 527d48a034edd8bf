#pragma once
// A CIM value as the repository keeps it, apart from any VARIANT: its CIM type, whether
// it is null, and its items (one for a scalar). Integers of every width are held as 64
// bits (the unsigned 64-bit type as its bit pattern); texts, date-times, references
// and 16-bit characters' codes as the type says.
#include <wbemcli.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace winplat::wbem {

struct Object;
// Embedded objects are shared once stored: a change makes a new object.
using ObjectRef = std::shared_ptr<const Object>;

using Scalar = std::variant<long long, double, bool, std::wstring, ObjectRef>;

struct Value {
  CIMTYPE type = CIM_EMPTY;  // CIM_FLAG_ARRAY set for arrays
  bool null = true;
  std::vector<Scalar> items;

  static Value Null(CIMTYPE type) { return Value{type, true, {}}; }
  static Value Of(CIMTYPE type, Scalar item) { return Value{type, false, {std::move(item)}}; }
  static Value Array(CIMTYPE elementType, std::vector<Scalar> items) {
    return Value{elementType | CIM_FLAG_ARRAY, false, std::move(items)};
  }
  static Value Text(std::wstring text) { return Of(CIM_STRING, std::move(text)); }
  static Value Int(CIMTYPE type, long long number) { return Of(type, number); }
  static Value Bool(bool flag) { return Of(CIM_BOOLEAN, flag); }

  bool IsArray() const { return (type & CIM_FLAG_ARRAY) != 0; }
  CIMTYPE ElementType() const { return type & ~CIM_FLAG_ARRAY; }
  // The scalar's item; null for a null value or an array.
  const Scalar* Item() const { return null || IsArray() || items.empty() ? nullptr : &items.front(); }
};

bool IsIntegerType(CIMTYPE elementType);
bool IsTextType(CIMTYPE elementType);  // string, date-time, reference
// Whether a number fits the integer type (bit patterns of the unsigned 64-bit type always do).
bool FitsIntegerType(CIMTYPE elementType, long long number);
// The number as the type reads it: 32-bit unsigned values as their unsigned value, and so on.
long long NormalizeInteger(CIMTYPE elementType, long long number);

// The type's name in MOF ("uint32", "string", ...); "object" and "ref" for those kinds.
std::wstring_view TypeName(CIMTYPE elementType);
std::optional<CIMTYPE> TypeFromName(std::wstring_view name);

// A scalar's text as a comparison or a path shows it: numbers in decimal (unsigned types
// unsigned), Booleans TRUE/FALSE, texts as they are.
std::wstring ScalarText(CIMTYPE elementType, const Scalar& item);

bool SameValue(const Value& a, const Value& b);

// A decimal number that fills the whole text, as a property of the integer type reads
// it: with an optional minus sign in the signed 64-bit range, or for CIM_UINT64 without
// a sign up to its largest value (as its bit pattern). None for anything else (blanks,
// a plus sign, other characters, overflow).
std::optional<long long> ParseInteger(std::wstring_view text, CIMTYPE type = CIM_SINT64);

}  // namespace winplat::wbem
