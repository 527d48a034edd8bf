#include "uilanguage.h"

#include "qorregkey.h"

namespace {

const wchar_t kModuleKey[] = L"SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\TAVO";
constexpr WORD kSublangChineseHongKong = 0x03;

struct Language {
  const wchar_t* pszCode;
  LANGID wLangId;
};

const Language kEnglish = {L"ENU", 1033};
const Language kTraditionalChinese = {L"CHT", 1028};
const Language kSimplifiedChinese = {L"CHS", 2052};

// The shipped languages other than Chinese, each the only one of its primary language.
const Language kLanguages[] = {
    kEnglish,       {L"DEU", 1031}, {L"ESN", 3082}, {L"FRA", 1036},
    {L"ITA", 1040}, {L"JPN", 1041}, {L"KOR", 1042}, {L"PTB", 1046},
};

void Take(const Language& cLanguage, CQorString& wsCode, LANGID& wLangId) {
  wsCode = cLanguage.pszCode;
  wLangId = cLanguage.wLangId;
}

// The value's type is not looked at: whatever 4 bytes it holds are the number.
bool ReadForcedLanguage(DWORD& dwLangId) {
  CQorRegKey cKey;
  if (!cKey.Open(HKEY_LOCAL_MACHINE, kModuleKey, false)) return false;
  DWORD dwRead = 0;
  DWORD cbRead = sizeof(dwRead);
  if (!cKey.GetValue(L"ForcedLanguage", reinterpret_cast<BYTE*>(&dwRead), cbRead)) return false;
  dwLangId = dwRead;
  return true;
}

// Forcing names one of the exact identifiers; only the user's language is matched
// by its primary language.
const Language& ForcedLanguage(DWORD dwLangId) {
  if (dwLangId == kTraditionalChinese.wLangId) return kTraditionalChinese;
  if (dwLangId == kSimplifiedChinese.wLangId) return kSimplifiedChinese;
  for (const Language& cLanguage : kLanguages)
    if (cLanguage.wLangId == dwLangId) return cLanguage;
  return kEnglish;
}

const Language& UserLanguage(LANGID wLangId) {
  if (PRIMARYLANGID(wLangId) == LANG_CHINESE) {
    switch (SUBLANGID(wLangId)) {
      case SUBLANG_CHINESE_TRADITIONAL:
      case kSublangChineseHongKong: return kTraditionalChinese;
      case SUBLANG_CHINESE_SIMPLIFIED: return kSimplifiedChinese;
      default: return kEnglish;
    }
  }
  for (const Language& cLanguage : kLanguages)
    if (PRIMARYLANGID(cLanguage.wLangId) == PRIMARYLANGID(wLangId)) return cLanguage;
  return kEnglish;
}

}  // namespace

bool IsForcedLanguageSet() {
  DWORD dwLangId = 0;
  return ReadForcedLanguage(dwLangId);
}

bool GetForcedLanguage(CQorString& wsCode, LANGID& wLangId) {
  DWORD dwLangId = 0;
  if (!ReadForcedLanguage(dwLangId)) return false;
  Take(ForcedLanguage(dwLangId), wsCode, wLangId);
  return true;
}

void GetUILanguage(CQorString& wsCode, LANGID& wLangId, CQorString& wsHexLangId, bool bAllowForced) {
  if (!bAllowForced || !GetForcedLanguage(wsCode, wLangId))
    Take(UserLanguage(GetUserDefaultUILanguage()), wsCode, wLangId);
  wsHexLangId.FormatString(L"%X", static_cast<unsigned int>(wLangId));
}
