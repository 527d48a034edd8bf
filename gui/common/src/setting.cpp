#include "setting.h"

#include <wchar.h>

// What a kind class does not hold, it does not answer: false, an empty text, no change.
bool CSetting::GetCurrentVal(std::vector<std::wstring>&) const { return false; }
bool CSetting::GetCurrentVal(DWORD*) const { return false; }
bool CSetting::GetCurrentVal(std::wstring&) const { return false; }
CSetting* CSetting::Copy() const { return nullptr; }
std::wstring CSetting::CurrentValueToSTRING() const { return std::wstring(); }
std::wstring CSetting::GetCurrentValueString() const { return CurrentValueToSTRING(); }
void CSetting::Revert() {}
void CSetting::SetCurrentVal(CSetting*) {}
void CSetting::SetCurrentVal(std::wstring) {}
int CSetting::GetExposeLevel() const { return _wtoi(m_sExposeLevel.c_str()); }
bool CSetting::Clear() { return false; }
void CSetting::SaveBaseline() {}

namespace {

// A slot may be null (an owning list allows it); it matches nothing.
CSetting* FindSetting(const CSettings& vSettings, std::wstring CSetting::*pText, const std::wstring& wsWanted) {
  for (CSetting* pSetting : vSettings) {
    if (pSetting && _wcsicmp((pSetting->*pText).c_str(), wsWanted.c_str()) == 0) return pSetting;
  }
  return nullptr;
}

}  // namespace

CSetting* CSettings::GetSettingByName(std::wstring wsName) const { return FindSetting(*this, &CSetting::m_sName, wsName); }

CSetting* CSettings::GetSettingByDisplayName(std::wstring wsDescription) const {
  return FindSetting(*this, &CSetting::m_sDescription, wsDescription);
}

CSettings* CloneSettings(const CSettings* pSource) {
  if (!pSource) return nullptr;
  CSettings* pCopy = new CSettings;
  for (const CSetting* pSetting : *pSource) pCopy->push_back(pSetting ? pSetting->Copy() : nullptr);
  return pCopy;
}
