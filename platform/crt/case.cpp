// Case mapping in place, ASCII letters only as in the "C" locale.
#include <winplat/crt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "crt/invalid_parameter.h"

namespace winplat::crt {
namespace {

wchar_t* MapCase(wchar_t* text, bool upper) {
  for (wchar_t* p = text; *p; ++p) {
    if (upper && *p >= L'a' && *p <= L'z') *p = static_cast<wchar_t>(*p - (L'a' - L'A'));
    if (!upper && *p >= L'A' && *p <= L'Z') *p = static_cast<wchar_t>(*p + (L'a' - L'A'));
  }
  return text;
}

errno_t MapCaseBounded(const wchar_t* function, wchar_t* text, size_t size, bool upper) {
  if (!text || size == 0) return Fail(function, L"str != nullptr && sizeInWords > 0", EINVAL);
  if (wcsnlen_s(text, size) == size) {
    text[0] = 0;
    return Fail(function, L"str is terminated within sizeInWords", EINVAL);
  }
  MapCase(text, upper);
  return 0;
}

wchar_t* MapCaseUnbounded(const wchar_t* function, wchar_t* text, bool upper) {
  if (!text) {
    Fail(function, L"str != nullptr", EINVAL);
    return nullptr;
  }
  return MapCase(text, upper);
}

}  // namespace
}  // namespace winplat::crt

using namespace winplat::crt;

errno_t _wcslwr_s(wchar_t* str, size_t sizeInWords) { return MapCaseBounded(L"_wcslwr_s", str, sizeInWords, false); }
errno_t _wcsupr_s(wchar_t* str, size_t sizeInWords) { return MapCaseBounded(L"_wcsupr_s", str, sizeInWords, true); }
wchar_t* _wcslwr(wchar_t* str) { return MapCaseUnbounded(L"_wcslwr", str, false); }
wchar_t* _wcsupr(wchar_t* str) { return MapCaseUnbounded(L"_wcsupr", str, true); }

// The copy comes from malloc: the caller releases it with free().
wchar_t* _wcsdup(const wchar_t* str) {
  if (!str) return nullptr;
  size_t bytes = (std::wcslen(str) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(std::malloc(bytes));
  if (copy) std::memcpy(copy, str, bytes);
  return copy;
}
