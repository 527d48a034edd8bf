// LoadStringW.
#include "base/last_error.h"
#include "resources/lookup.h"

using namespace winplat;
using namespace winplat::resources;

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (FailedByTest("LoadStringW")) return 0;
  if (!lpBuffer || cchBufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Strings live in blocks of 16: string n is entry n % 16 of block n / 16 + 1.
  WORD id = static_cast<WORD>(uID);
  ResourceKey block{static_cast<WORD>((id >> 4) + 1), {}};
  DWORD error = ERROR_SUCCESS;
  auto found = FindModuleResource(hInstance, ResourceKey{6, {}}, block, LANG_NEUTRAL, error);
  const std::wstring* text = found ? &found->set->StringBlock(*found->resource)[id & 15] : nullptr;
  if (!text || text->empty()) {
    if (cchBufferMax > 0) lpBuffer[0] = L'\0';
    SetLastError(text ? ERROR_RESOURCE_NAME_NOT_FOUND : error);
    return 0;
  }
  if (cchBufferMax == 0) {
    *reinterpret_cast<LPCWSTR*>(lpBuffer) = text->c_str();
    return static_cast<int>(text->size());
  }
  size_t count = std::min(text->size(), static_cast<size_t>(cchBufferMax - 1));
  text->copy(lpBuffer, count);
  lpBuffer[count] = L'\0';
  return static_cast<int>(count);
}
