// The wide formatter with Windows rules: any format, with arguments that every
// conversion may read (texts, wide or narrow, and numbers alike).
#include <stdlib.h>
#include <windows.h>

#include <cwctype>

#include "fuzz_support.h"

namespace {

// Zero-filled past its text, so that a narrow reading of it ends too.
const wchar_t kText[16] = L"text";

void IgnoreInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, uintptr_t) {}

// The formatter renders a conversion whole before it cuts it to the buffer, so a width
// or precision of millions costs that much memory; formats that could ask for one are
// not tried (a '*' takes it from an argument, here a pointer), nor more conversions than
// there are arguments.
bool Affordable(const std::wstring& format) {
  size_t conversions = 0, digits = 0;
  for (wchar_t c : format) {
    if (c == L'*') return false;
    conversions += c == L'%';
    digits = std::iswdigit(static_cast<wint_t>(c)) ? digits + 1 : 0;
    if (digits > 4 || conversions > 12) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  _set_invalid_parameter_handler(IgnoreInvalidParameter);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring format = qorfuzz::WideText(data, size);
  if (!Affordable(format)) return 0;
  wchar_t buffer[512];
  const wchar_t* t = kText;
  _snwprintf_s(buffer, 512, _TRUNCATE, format.c_str(), t, t, t, t, t, t, t, t, t, t, t, t, 1.5, 2.5, 3.5, 4.5, 5.5,
               6.5, 7.5, 8.5, t, t, t, t, t, t, t, t, t, t, t, t);
  return 0;
}
