#pragma once
// One adapter, team or VLAN setting as the provider keeps it: its texts and flags,
// its current value and a baseline against which a change is found and undone. The
// value lives in one of the six kind classes (settingtypes.h); a device's settings
// live in a CSettings list, which owns them.
#include <windows.h>

#include <string>
#include <vector>

#include "qorpointerarray.h"

// The kind of a setting: what GetType answers, what the provider is sent as the
// setting's type and what decides how a write carries the value.
enum SettingType : int {
  SETTING_TYPE_ENUM = 0,
  SETTING_TYPE_STRING = 1,
  SETTING_TYPE_INT = 2,
  SETTING_TYPE_MULTISELECTION = 3,
  SETTING_TYPE_SLIDER = 4,
  SETTING_TYPE_MULTISTRING = 5,
};

class CSetting {
 public:
  CSetting() = default;
  virtual ~CSetting() = default;

  // The virtual operations keep this order: the sibling libraries call through the
  // same table.
  virtual bool GetCurrentVal(std::vector<std::wstring>& vValues) const;
  virtual bool GetCurrentVal(DWORD* pdwValue) const;
  virtual bool GetCurrentVal(std::wstring& wsValue) const;
  // A new object of the same kind with every member and the baseline state; the
  // caller owns it.
  virtual CSetting* Copy() const;
  virtual std::wstring CurrentValueToSTRING() const;
  // The text that validation sends and the lists show.
  virtual std::wstring GetCurrentValueString() const;
  virtual void Revert();
  // Takes the current value of a setting of the same kind; any other changes nothing.
  virtual void SetCurrentVal(CSetting* pOther);
  virtual void SetCurrentVal(std::wstring wsValue);
  virtual int GetExposeLevel() const;
  virtual bool Clear();
  virtual void SaveBaseline();
  virtual bool IsModified() const = 0;
  virtual SettingType GetType() const = 0;
  virtual std::wstring GetDisplayValue() const = 0;

  std::wstring m_sName;
  std::wstring m_sMiniHelp;
  std::wstring m_sDescription;
  std::wstring m_sPath;
  std::wstring m_sExposeLevel;
  bool m_bIsWritable = false;
  // False whenever the provider gave no group.
  bool m_bIsGrouped = false;
  int m_nGroupId = 0;
  ULONGLONG m_nDetailId = 0;
  bool m_bBaselineSaved = false;

 protected:
  CSetting(const CSetting&) = default;
  CSetting& operator=(const CSetting&) = default;
};

// The setting as its kind class, or null when it is null or of another kind: a
// setting of the wrong kind is treated as no such setting at all.
template <class TSetting>
TSetting* SettingCast(CSetting* pSetting) {
  if (!pSetting || pSetting->GetType() != TSetting::kType) return nullptr;
  return static_cast<TSetting*>(pSetting);
}
template <class TSetting>
const TSetting* SettingCast(const CSetting* pSetting) {
  if (!pSetting || pSetting->GetType() != TSetting::kType) return nullptr;
  return static_cast<const TSetting*>(pSetting);
}

// The settings of one device in the provider's order; the list owns them.
class CSettings : public CQorPointerArray<CSetting*> {
 public:
  // The first setting whose keyword, or display name, matches without regard to case;
  // null when none does. The list keeps the setting.
  CSetting* GetSettingByName(std::wstring wsName) const;
  CSetting* GetSettingByDisplayName(std::wstring wsDescription) const;
};

// A new list with a Copy of each setting, in order; null for a null source.
CSettings* CloneSettings(const CSettings* pSource);
