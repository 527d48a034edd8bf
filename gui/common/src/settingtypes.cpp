#include "settingtypes.h"

#include <wchar.h>

#include "qordebug.h"
#include "qorstring.h"
#include "settingvalues.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\settingtypes.cpp";

// Signed decimal, so a stored number of 2^31 or more reads as its negative.
std::wstring NumberText(int nValue) { return CQorString(nValue); }

int TextNumber(const std::wstring& wsValue) { return _wtoi(wsValue.c_str()); }

bool StoreNumber(int nValue, DWORD* pdwValue) {
  if (!pdwValue) return false;
  *pdwValue = static_cast<DWORD>(nValue);
  return true;
}

std::wstring JoinTexts(const std::vector<std::wstring>& vTexts) {
  std::wstring wsJoined;
  for (size_t i = 0; i < vTexts.size(); ++i) {
    if (i) wsJoined += L',';
    wsJoined += vTexts[i];
  }
  return wsJoined;
}

// Every "," ends an entry, empty ones included; only a text without any comma may
// give no entry at all.
std::vector<std::wstring> SplitTexts(const std::wstring& wsText) {
  std::vector<std::wstring> vTexts;
  if (wsText.find(L',') == std::wstring::npos) {
    if (!wsText.empty()) vTexts.push_back(wsText);
    return vTexts;
  }
  size_t nStart = 0;
  for (size_t nComma; (nComma = wsText.find(L',', nStart)) != std::wstring::npos; nStart = nComma + 1)
    vTexts.push_back(wsText.substr(nStart, nComma - nStart));
  vTexts.push_back(wsText.substr(nStart));
  return vTexts;
}

}  // namespace

// ---- CSettingChoice, CSettingEnum

bool CSettingChoice::GetCurrentVal(DWORD* pdwValue) const { return StoreNumber(m_nCurrentValue, pdwValue); }
std::wstring CSettingChoice::CurrentValueToSTRING() const { return NumberText(m_nCurrentValue); }

void CSettingChoice::Revert() {
  if (m_bBaselineSaved) m_nCurrentValue = m_nBaselineValue;
}

// Only the two classes built on this one answer these kinds.
void CSettingChoice::SetCurrentVal(CSetting* pOther) {
  if (pOther && pOther->GetType() == GetType())
    m_nCurrentValue = static_cast<const CSettingChoice*>(pOther)->m_nCurrentValue;
}

void CSettingChoice::SetCurrentVal(std::wstring wsValue) { m_nCurrentValue = TextNumber(wsValue); }
void CSettingChoice::SetCurrentVal(DWORD dwValue) { m_nCurrentValue = static_cast<int>(dwValue); }

bool CSettingChoice::Clear() {
  m_nCurrentValue = m_nDefaultValue = 0;
  m_vPossibleValues.clear();
  m_vDescriptionMap.clear();
  return true;
}

void CSettingChoice::SaveBaseline() { SaveBaseline(static_cast<DWORD>(m_nCurrentValue)); }

void CSettingChoice::SaveBaseline(DWORD dwValue) {
  m_nBaselineValue = static_cast<int>(dwValue);
  m_bBaselineSaved = true;
}

bool CSettingChoice::IsModified() const { return !m_bBaselineSaved || m_nCurrentValue != m_nBaselineValue; }

bool CSettingEnum::GetCurrentVal(DWORD* pdwValue) const {
  CQorFunctionTrace trace(L"CSettingEnum::GetCurrentVal");
  return CSettingChoice::GetCurrentVal(pdwValue);
}

CSetting* CSettingEnum::Copy() const {
  CQorFunctionTrace trace(L"CSettingEnum::Copy");
  return new CSettingEnum(*this);
}

SettingType CSettingEnum::GetType() const { return kType; }
std::wstring CSettingEnum::GetDisplayValue() const { return GetDescForCurrentValue(); }

int CSettingEnum::GetDisabledValue() const {
  int nValue = 0;
  CQorFunctionTrace trace(L"CSettingEnum::GetDisabledValue", &nValue);
  nValue = CSettingValues::GetDisabledValue(CQorString(m_sName.c_str()));
  if (nValue == -1) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"Error occurred in CSettingValues::GetDisabledValue() - -1 returned, returning 0 as a result");
    nValue = 0;
  }
  return nValue;
}

int CSettingEnum::GetEnabledValue() const {
  int nValue = 0;
  CQorFunctionTrace trace(L"CSettingEnum::GetEnabledValue", &nValue);
  nValue = CSettingValues::GetEnabledValue(CQorString(m_sName.c_str()));
  if (nValue == -1) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"Error occurred in CSettingValues::GetEnabledValue() - -1 returned, returning 1 as a result");
    nValue = 1;
  }
  return nValue;
}

void CSettingEnum::Enable(bool bOn) {
  CQorFunctionTrace trace(L"CSettingEnum::Enable");
  m_nCurrentValue = bOn ? GetEnabledValue() : GetDisabledValue();
}

bool CSettingEnum::IsEnabled() const { return m_nCurrentValue == GetEnabledValue(); }

// A value whose display text is missing from a short map may still stand, with a
// text, further down the list.
std::wstring CSettingEnum::GetDesc(std::wstring wsValue) const {
  CQorFunctionTrace trace(L"CSettingEnum::GetDesc");
  for (size_t i = 0; i < m_vPossibleValues.size(); ++i) {
    if (i < m_vDescriptionMap.size() && _wcsicmp(m_vPossibleValues[i].c_str(), wsValue.c_str()) == 0)
      return m_vDescriptionMap[i];
  }
  return std::wstring();
}

std::wstring CSettingEnum::GetDescForCurrentValue() const {
  CQorFunctionTrace trace(L"CSettingEnum::GetDescForCurrentValue");
  return GetDesc(GetCurrentValueString());
}

// ---- CSettingString

bool CSettingString::GetCurrentVal(std::wstring& wsValue) const {
  wsValue = m_sCurrentValue;
  return true;
}

CSetting* CSettingString::Copy() const {
  CQorFunctionTrace trace(L"CSettingString::Copy");
  return new CSettingString(*this);
}

std::wstring CSettingString::CurrentValueToSTRING() const { return m_sCurrentValue; }

void CSettingString::Revert() {
  if (m_bBaselineSaved) m_sCurrentValue = m_sBaselineValue;
}

void CSettingString::SetCurrentVal(CSetting* pOther) {
  if (const CSettingString* pString = SettingCast<CSettingString>(pOther)) m_sCurrentValue = pString->m_sCurrentValue;
}

void CSettingString::SetCurrentVal(std::wstring wsValue) { m_sCurrentValue = std::move(wsValue); }

bool CSettingString::Clear() {
  m_sCurrentValue.clear();
  m_sDefaultValue.clear();
  m_sMaxLength.clear();
  return true;
}

void CSettingString::SaveBaseline() { SaveBaseline(m_sCurrentValue); }

void CSettingString::SaveBaseline(std::wstring wsValue) {
  m_sBaselineValue = std::move(wsValue);
  m_bBaselineSaved = true;
}

bool CSettingString::IsModified() const { return !m_bBaselineSaved || m_sCurrentValue != m_sBaselineValue; }
SettingType CSettingString::GetType() const { return kType; }
std::wstring CSettingString::GetDisplayValue() const { return CurrentValueToSTRING(); }

// ---- CSettingInt

bool CSettingInt::GetCurrentVal(DWORD* pdwValue) const { return StoreNumber(m_nCurrentValue, pdwValue); }

CSetting* CSettingInt::Copy() const {
  CQorFunctionTrace trace(L"CSettingInt::Copy");
  return new CSettingInt(*this);
}

std::wstring CSettingInt::CurrentValueToSTRING() const { return NumberText(m_nCurrentValue); }

void CSettingInt::Revert() {
  if (m_bBaselineSaved) m_nCurrentValue = m_nBaselineValue;
}

void CSettingInt::SetCurrentVal(CSetting* pOther) {
  if (const CSettingInt* pInt = SettingCast<CSettingInt>(pOther)) m_nCurrentValue = pInt->m_nCurrentValue;
}

void CSettingInt::SetCurrentVal(std::wstring wsValue) { m_nCurrentValue = TextNumber(wsValue); }
void CSettingInt::SetCurrentVal(DWORD dwValue) { m_nCurrentValue = static_cast<int>(dwValue); }
void CSettingInt::SaveBaseline() { SaveBaseline(static_cast<DWORD>(m_nCurrentValue)); }

void CSettingInt::SaveBaseline(DWORD dwValue) {
  m_nBaselineValue = static_cast<int>(dwValue);
  m_bBaselineSaved = true;
}

bool CSettingInt::IsModified() const { return !m_bBaselineSaved || m_nCurrentValue != m_nBaselineValue; }
SettingType CSettingInt::GetType() const { return kType; }
std::wstring CSettingInt::GetDisplayValue() const { return CurrentValueToSTRING(); }

// ---- CSettingMultiSelection

CSetting* CSettingMultiSelection::Copy() const {
  CQorFunctionTrace trace(L"CSettingMultiSelection::Copy");
  return new CSettingMultiSelection(*this);
}

SettingType CSettingMultiSelection::GetType() const { return kType; }
std::wstring CSettingMultiSelection::GetDisplayValue() const { return CurrentValueToSTRING(); }

// ---- CSettingSlider

bool CSettingSlider::GetCurrentVal(DWORD* pdwValue) const { return StoreNumber(m_nCurrentVal, pdwValue); }

CSetting* CSettingSlider::Copy() const {
  CQorFunctionTrace trace(L"CSettingSlider::Copy");
  return new CSettingSlider(*this);
}

std::wstring CSettingSlider::CurrentValueToSTRING() const { return NumberText(m_nCurrentVal); }

void CSettingSlider::Revert() {
  if (m_bBaselineSaved) m_nCurrentVal = m_nBaselineValue;
}

void CSettingSlider::SetCurrentVal(CSetting* pOther) {
  if (const CSettingSlider* pSlider = SettingCast<CSettingSlider>(pOther)) m_nCurrentVal = pSlider->m_nCurrentVal;
}

void CSettingSlider::SetCurrentVal(std::wstring wsValue) { m_nCurrentVal = TextNumber(wsValue); }
void CSettingSlider::SetCurrentVal(DWORD dwValue) { m_nCurrentVal = static_cast<int>(dwValue); }

bool CSettingSlider::Clear() {
  m_nCurrentVal = m_nDefaultValue = 0;
  m_sFirstLabel.clear();
  m_sLastLabel.clear();
  m_vPossibleValues.clear();
  return true;
}

void CSettingSlider::SaveBaseline() { SaveBaseline(static_cast<DWORD>(m_nCurrentVal)); }

void CSettingSlider::SaveBaseline(DWORD dwValue) {
  m_nBaselineValue = static_cast<int>(dwValue);
  m_bBaselineSaved = true;
}

bool CSettingSlider::IsModified() const { return !m_bBaselineSaved || m_nCurrentVal != m_nBaselineValue; }
SettingType CSettingSlider::GetType() const { return kType; }
std::wstring CSettingSlider::GetDisplayValue() const { return GetCurrentValueString(); }

// ---- CSettingMultiString

bool CSettingMultiString::GetCurrentVal(std::vector<std::wstring>& vValues) const {
  vValues.insert(vValues.end(), m_vCurrentValues.begin(), m_vCurrentValues.end());
  return true;
}

CSetting* CSettingMultiString::Copy() const {
  CQorFunctionTrace trace(L"CSettingMultiString::Copy");
  return new CSettingMultiString(*this);
}

std::wstring CSettingMultiString::CurrentValueToSTRING() const {
  CQorFunctionTrace trace(L"CSettingMultiString::CurrentValueToSTRING");
  return JoinTexts(m_vCurrentValues);
}

void CSettingMultiString::Revert() {
  if (m_bBaselineSaved) m_vCurrentValues = m_vBaselineValues;
}

void CSettingMultiString::SetCurrentVal(CSetting* pOther) {
  if (const CSettingMultiString* pMulti = SettingCast<CSettingMultiString>(pOther))
    m_vCurrentValues = pMulti->m_vCurrentValues;
}

void CSettingMultiString::SetCurrentVal(std::wstring wsValue) { m_vCurrentValues = SplitTexts(wsValue); }

bool CSettingMultiString::Clear() {
  m_sDefaultValue.clear();
  m_sMaxLength.clear();
  m_vCurrentValues.clear();
  return true;
}

void CSettingMultiString::SaveBaseline() { SaveBaseline(m_vCurrentValues); }

void CSettingMultiString::SaveBaseline(std::vector<std::wstring> vValues) {
  m_vBaselineValues = std::move(vValues);
  m_bBaselineSaved = true;
}

bool CSettingMultiString::IsModified() const { return m_vCurrentValues != m_vBaselineValues; }
SettingType CSettingMultiString::GetType() const { return kType; }
std::wstring CSettingMultiString::GetDisplayValue() const { return CurrentValueToSTRING(); }
