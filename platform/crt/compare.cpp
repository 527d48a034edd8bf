// Comparison without regard to case, as the runtime does it in the "C" locale:
// only A-Z fold (to lower case), and the result is the difference of the first
// folded characters that differ.
#include <winplat/crt.h>

#include <cerrno>

#include "crt/invalid_parameter.h"

namespace winplat::crt {
namespace {

template <typename Char>
int FoldLower(Char c) {
  // Narrow characters compare as unsigned bytes, as the runtime reads them.
  int code = sizeof(Char) == 1 ? static_cast<unsigned char>(c) : static_cast<int>(c);
  return (code >= 'A' && code <= 'Z') ? code + ('a' - 'A') : code;
}

template <typename Char>
int CompareNoCase(const wchar_t* function, const Char* a, const Char* b, size_t count) {
  if (count == 0) return 0;
  if (!a || !b) {
    Fail(function, L"a != nullptr && b != nullptr", EINVAL);
    return _NLSCMPERROR;
  }
  for (size_t i = 0; i < count; ++i) {
    int x = FoldLower(a[i]);
    int y = FoldLower(b[i]);
    if (x != y || x == 0) return x - y;
  }
  return 0;
}

}  // namespace
}  // namespace winplat::crt

using winplat::crt::CompareNoCase;

int _wcsicmp(const wchar_t* a, const wchar_t* b) { return CompareNoCase(L"_wcsicmp", a, b, SIZE_MAX); }

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count) {
  return CompareNoCase(L"_wcsnicmp", a, b, count);
}

int _stricmp(const char* a, const char* b) { return CompareNoCase(L"_stricmp", a, b, SIZE_MAX); }

int _strnicmp(const char* a, const char* b, size_t count) { return CompareNoCase(L"_strnicmp", a, b, count); }
