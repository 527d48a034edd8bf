// Identifier strings "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and new GUIDs.
#include <windows.h>

#include <cwchar>
#include <random>
#include <string>

namespace {

constexpr int kGuidChars = 38;  // without the terminator

std::wstring GuidText(const GUID& guid) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text = L"{";
  auto hex = [&](unsigned long long value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text.push_back(kDigits[(value >> shift) & 0xF]);
  };
  hex(guid.Data1, 8);
  text.push_back(L'-');
  hex(guid.Data2, 4);
  text.push_back(L'-');
  hex(guid.Data3, 4);
  text.push_back(L'-');
  for (int i = 0; i < 8; ++i) {
    if (i == 2) text.push_back(L'-');
    hex(guid.Data4[i], 2);
  }
  text.push_back(L'}');
  return text;
}

bool ParseBraced(LPCOLESTR text, GUID& guid) {
  if (std::wcslen(text) != kGuidChars || text[0] != L'{' || text[kGuidChars - 1] != L'}') return false;
  return winplat::ParseGuid(text + 1, guid);
}

HRESULT FromString(LPCOLESTR lpsz, GUID* guid, HRESULT malformed) {
  if (!guid) return E_INVALIDARG;
  if (!lpsz) {
    *guid = GUID_NULL;
    return S_OK;
  }
  GUID parsed{};
  if (!ParseBraced(lpsz, parsed)) return malformed;
  *guid = parsed;
  return S_OK;
}

HRESULT ToTaskMemory(REFGUID guid, LPOLESTR* lplpsz) {
  if (!lplpsz) return E_INVALIDARG;
  std::wstring text = GuidText(guid);
  *lplpsz = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (!*lplpsz) return E_OUTOFMEMORY;
  std::wmemcpy(*lplpsz, text.c_str(), text.size() + 1);
  return S_OK;
}

}  // namespace

int WINAPI StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  if (!lpsz || cchMax < kGuidChars + 1) return 0;
  std::wstring text = GuidText(rguid);
  std::wmemcpy(lpsz, text.c_str(), text.size() + 1);
  return kGuidChars + 1;
}

HRESULT WINAPI StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) { return ToTaskMemory(rclsid, lplpsz); }

HRESULT WINAPI StringFromIID(REFIID rclsid, LPOLESTR* lplpsz) { return ToTaskMemory(rclsid, lplpsz); }

// ProgIDs are not registered in the stand-in, so only the braced form converts.
HRESULT WINAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) { return FromString(lpsz, pclsid, CO_E_CLASSSTRING); }

HRESULT WINAPI IIDFromString(LPCOLESTR lpsz, LPIID lpiid) { return FromString(lpsz, lpiid, E_INVALIDARG); }

HRESULT WINAPI CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  static thread_local std::mt19937_64 random{std::random_device{}()};
  unsigned long long high = random();
  unsigned long long low = random();
  pguid->Data1 = static_cast<unsigned int>(high >> 32);
  pguid->Data2 = static_cast<unsigned short>(high >> 16);
  // Version 4 (random) and the variant of RFC 4122.
  pguid->Data3 = static_cast<unsigned short>((high & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i) pguid->Data4[i] = static_cast<unsigned char>(low >> (56 - 8 * i));
  pguid->Data4[0] = static_cast<unsigned char>((pguid->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}
