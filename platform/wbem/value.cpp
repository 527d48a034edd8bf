#include "wbem/value.h"

#include <array>
#include <charconv>
#include <cwchar>
#include <limits>

#include "base/text.h"
#include "wbem/repository.h"

namespace winplat::wbem {
namespace {

struct TypeEntry {
  CIMTYPE type;
  std::wstring_view name;
};

constexpr std::array<TypeEntry, 16> kTypes{{
    {CIM_SINT8, L"sint8"},
    {CIM_UINT8, L"uint8"},
    {CIM_SINT16, L"sint16"},
    {CIM_UINT16, L"uint16"},
    {CIM_SINT32, L"sint32"},
    {CIM_UINT32, L"uint32"},
    {CIM_SINT64, L"sint64"},
    {CIM_UINT64, L"uint64"},
    {CIM_REAL32, L"real32"},
    {CIM_REAL64, L"real64"},
    {CIM_BOOLEAN, L"boolean"},
    {CIM_STRING, L"string"},
    {CIM_DATETIME, L"datetime"},
    {CIM_CHAR16, L"char16"},
    {CIM_OBJECT, L"object"},
    {CIM_REFERENCE, L"ref"},
}};

bool SameScalar(CIMTYPE elementType, const Scalar& a, const Scalar& b) {
  if (a.index() != b.index()) return false;
  if (const auto* object = std::get_if<ObjectRef>(&a)) {
    const ObjectRef& other = std::get<ObjectRef>(b);
    if (!*object || !other) return !*object && !other;
    return SameObject(**object, *other);
  }
  if (IsTextType(elementType) && elementType != CIM_STRING)
    return text::EqualsNoCase(std::get<std::wstring>(a), std::get<std::wstring>(b));
  return a == b;
}

// The whole text as one decimal number of type T; none when anything is left over.
template <class T>
std::optional<T> WholeDecimal(std::string_view digits) {
  T number{};
  const char* end = digits.data() + digits.size();
  auto [stop, error] = std::from_chars(digits.data(), end, number);
  if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace

bool IsIntegerType(CIMTYPE t) {
  switch (t) {
    case CIM_SINT8:
    case CIM_UINT8:
    case CIM_SINT16:
    case CIM_UINT16:
    case CIM_SINT32:
    case CIM_UINT32:
    case CIM_SINT64:
    case CIM_UINT64:
    case CIM_CHAR16:
      return true;
    default:
      return false;
  }
}

bool IsTextType(CIMTYPE t) { return t == CIM_STRING || t == CIM_DATETIME || t == CIM_REFERENCE; }

bool FitsIntegerType(CIMTYPE t, long long n) {
  switch (t) {
    case CIM_SINT8: return n >= -128 && n <= 127;
    case CIM_UINT8: return n >= 0 && n <= 255;
    case CIM_SINT16: return n >= -32768 && n <= 32767;
    case CIM_UINT16:
    case CIM_CHAR16: return n >= 0 && n <= 65535;
    case CIM_SINT32: return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
    case CIM_UINT32: return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<uint32_t>::max();
    default: return true;
  }
}

long long NormalizeInteger(CIMTYPE t, long long n) {
  switch (t) {
    case CIM_UINT8: return static_cast<uint8_t>(n);
    case CIM_UINT16:
    case CIM_CHAR16: return static_cast<uint16_t>(n);
    case CIM_UINT32: return static_cast<uint32_t>(n);
    case CIM_SINT8: return static_cast<int8_t>(n);
    case CIM_SINT16: return static_cast<int16_t>(n);
    case CIM_SINT32: return static_cast<int32_t>(n);
    default: return n;
  }
}

std::wstring_view TypeName(CIMTYPE elementType) {
  for (const TypeEntry& entry : kTypes)
    if (entry.type == elementType) return entry.name;
  return L"string";
}

std::optional<CIMTYPE> TypeFromName(std::wstring_view name) {
  for (const TypeEntry& entry : kTypes)
    if (text::EqualsNoCase(entry.name, name)) return entry.type;
  return std::nullopt;
}

std::wstring ScalarText(CIMTYPE elementType, const Scalar& item) {
  if (const auto* number = std::get_if<long long>(&item)) {
    if (elementType == CIM_UINT64) return std::to_wstring(static_cast<unsigned long long>(*number));
    return std::to_wstring(*number);
  }
  if (const auto* real = std::get_if<double>(&item)) {
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, *real).ptr;
    return std::wstring(digits, end);
  }
  if (const auto* flag = std::get_if<bool>(&item)) return *flag ? L"TRUE" : L"FALSE";
  if (const auto* textValue = std::get_if<std::wstring>(&item)) return *textValue;
  return L"";
}

std::optional<long long> ParseInteger(std::wstring_view textValue, CIMTYPE type) {
  std::string narrow;
  for (wchar_t c : textValue) {
    if (c > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  if (type == CIM_UINT64 && !narrow.starts_with('-')) {
    auto magnitude = WholeDecimal<unsigned long long>(narrow);
    return magnitude ? std::optional<long long>(static_cast<long long>(*magnitude)) : std::nullopt;
  }
  return WholeDecimal<long long>(narrow);
}

bool SameValue(const Value& a, const Value& b) {
  if (a.null || b.null) return a.null == b.null;
  if (a.IsArray() != b.IsArray() || a.items.size() != b.items.size()) return false;
  for (size_t i = 0; i < a.items.size(); ++i)
    if (!SameScalar(a.ElementType(), a.items[i], b.items[i])) return false;
  return true;
}

}  // namespace winplat::wbem
