// Narrow and wide text for the compiler's COM support classes.
#include <comutil.h>

#include <cstring>
#include <string>

#include "base/text.h"

namespace _com_util {

BSTR ConvertStringToBSTR(const char* pSrc) {
  if (!pSrc) return nullptr;
  std::wstring wide = winplat::text::Utf8ToWide(pSrc);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

char* ConvertBSTRToString(BSTR pSrc) {
  if (!pSrc) return nullptr;
  std::string narrow = winplat::text::WideToUtf8(std::wstring_view(pSrc, SysStringLen(pSrc)));
  char* copy = new char[narrow.size() + 1];
  std::memcpy(copy, narrow.c_str(), narrow.size() + 1);
  return copy;
}

}  // namespace _com_util
