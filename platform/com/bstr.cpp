// BSTR: [UINT byte length][characters][terminator], the BSTR pointing at the characters.
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "base/faults.h"
#include "com/live_counts.h"

namespace {

constexpr size_t kPrefix = sizeof(UINT);
constexpr UINT kMaxBytes = UINT_MAX - 2 * sizeof(OLECHAR) - kPrefix;

UINT* PrefixOf(BSTR bstr) { return reinterpret_cast<UINT*>(reinterpret_cast<char*>(bstr) - kPrefix); }

// A zero-filled string of byteLength bytes, or null when it cannot be allocated.
BSTR Allocate(const char* api, size_t byteLength) {
  if (byteLength > kMaxBytes) return nullptr;
  if (winplat::faults::Take(api)) return nullptr;
  void* block = std::calloc(1, kPrefix + byteLength + sizeof(OLECHAR));
  if (!block) return nullptr;
  *static_cast<UINT*>(block) = static_cast<UINT>(byteLength);
  winplat::com::Strings().Add();
  return reinterpret_cast<BSTR>(static_cast<char*>(block) + kPrefix);
}

BSTR AllocateCopy(const char* api, const OLECHAR* text, size_t length) {
  if (length > kMaxBytes / sizeof(OLECHAR)) return nullptr;
  BSTR bstr = Allocate(api, length * sizeof(OLECHAR));
  if (bstr && text) std::wmemcpy(bstr, text, length);
  return bstr;
}

INT Replace(BSTR* pbstr, BSTR fresh) {
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

}  // namespace

BSTR WINAPI SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return AllocateCopy("SysAllocString", psz, std::wcslen(psz));
}

BSTR WINAPI SysAllocStringLen(const OLECHAR* strIn, UINT ui) { return AllocateCopy("SysAllocStringLen", strIn, ui); }

BSTR WINAPI SysAllocStringByteLen(LPCSTR psz, UINT len) {
  BSTR bstr = Allocate("SysAllocStringByteLen", len);
  if (bstr && psz) std::memcpy(bstr, psz, len);
  return bstr;
}

INT WINAPI SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  // The new text may be part of the old string, so it is copied before the old one goes.
  return Replace(pbstr, AllocateCopy("SysReAllocString", psz, psz ? std::wcslen(psz) : 0));
}

INT WINAPI SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  return Replace(pbstr, AllocateCopy("SysReAllocStringLen", psz, len));
}

void WINAPI SysFreeString(BSTR bstrString) {
  if (!bstrString) return;
  std::free(PrefixOf(bstrString));
  winplat::com::Strings().Remove();
}

UINT WINAPI SysStringByteLen(BSTR bstr) { return bstr ? *PrefixOf(bstr) : 0; }

UINT WINAPI SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }
