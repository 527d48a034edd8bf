#pragma once
// Interface and class identifiers attached to C++ types, so that __uuidof(Type) works
// without the compiler extension: WINPLAT_INTERFACE declares an interface struct with its
// published GUID, WINPLAT_UUID attaches a GUID to any other (possibly incomplete) type.
#include <winnt.h>

namespace winplat {

constexpr int HexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the 36 characters "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (no braces); false when the
// text is not of that form. Shared by the identifier macros and the string conversions.
template <class Char>
constexpr bool ParseGuid(const Char* text, GUID& out) {
  constexpr int kGroups[] = {8, 4, 4, 4, 12};
  unsigned long long value[5] = {};
  int pos = 0;
  for (int group = 0; group < 5; ++group) {
    if (group > 0 && text[pos++] != '-') return false;
    for (int i = 0; i < kGroups[group]; ++i) {
      int digit = HexDigit(static_cast<int>(text[pos++]));
      if (digit < 0) return false;
      value[group] = value[group] << 4 | static_cast<unsigned>(digit);
    }
  }
  out.Data1 = static_cast<unsigned int>(value[0]);
  out.Data2 = static_cast<unsigned short>(value[1]);
  out.Data3 = static_cast<unsigned short>(value[2]);
  out.Data4[0] = static_cast<unsigned char>(value[3] >> 8);
  out.Data4[1] = static_cast<unsigned char>(value[3]);
  for (int i = 0; i < 6; ++i) out.Data4[2 + i] = static_cast<unsigned char>(value[4] >> (40 - 8 * i));
  return true;
}

consteval GUID GuidLiteral(const char (&text)[37]) {
  GUID guid{};
  if (!ParseGuid(text, guid)) throw "malformed GUID literal";
  return guid;
}

// Specialised for every type that carries an identifier; the primary template is never
// defined, so __uuidof of an undeclared type does not compile.
template <class T>
struct Uuid;

template <class T>
constexpr const GUID& UuidOfPointee(T**) {
  return Uuid<T>::value;
}

}  // namespace winplat

#define WINPLAT_UUID(Type, text)                                        \
  template <>                                                           \
  struct winplat::Uuid<Type> {                                          \
    static constexpr GUID value = ::winplat::GuidLiteral(text);         \
  };

// At global scope: WINPLAT_INTERFACE(IFoo, "...") : public IUnknown { ... };
#define WINPLAT_INTERFACE(Name, text) \
  struct Name;                        \
  WINPLAT_UUID(Name, text)            \
  struct Name

#define __uuidof(Type) (::winplat::Uuid<Type>::value)
