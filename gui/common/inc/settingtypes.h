#pragma once
// The six kinds of setting the provider offers, each holding its value in the form
// its kind calls for. Numbers are 32-bit and signed; they cross interfaces as DWORD
// and their text form is signed decimal. The baseline means something only while
// m_bBaselineSaved is set.
#include <windows.h>

#include <string>
#include <vector>

#include "setting.h"

// What the enumeration and the multiple selection share: one number out of a list of
// possible values, each with its display text. Each of the two is a kind of its own:
// neither takes the other's value.
class CSettingChoice : public CSetting {
 public:
  using CSetting::GetCurrentVal;
  using CSetting::SaveBaseline;
  using CSetting::SetCurrentVal;

  bool GetCurrentVal(DWORD* pdwValue) const override;
  std::wstring CurrentValueToSTRING() const override;
  void Revert() override;
  void SetCurrentVal(CSetting* pOther) override;
  void SetCurrentVal(std::wstring wsValue) override;
  bool Clear() override;
  void SaveBaseline() override;
  bool IsModified() const override;

  void SetCurrentVal(DWORD dwValue);
  void SaveBaseline(DWORD dwValue);

  int m_nCurrentValue = 0;
  int m_nDefaultValue = 0;
  std::vector<std::wstring> m_vPossibleValues;
  // The display text of each possible value, at the same position.
  std::vector<std::wstring> m_vDescriptionMap;
  int m_nBaselineValue = 0;
};

class CSettingEnum : public CSettingChoice {
 public:
  static constexpr SettingType kType = SETTING_TYPE_ENUM;

  bool GetCurrentVal(DWORD* pdwValue) const override;
  using CSettingChoice::GetCurrentVal;
  CSetting* Copy() const override;
  SettingType GetType() const override;
  // The display text of the current value.
  std::wstring GetDisplayValue() const override;

  // The values that mean off and on for this keyword; a keyword the table does not
  // know is taken as off 0 and on 1, after a line in the log.
  int GetDisabledValue() const;
  int GetEnabledValue() const;
  void Enable(bool bOn);
  bool IsEnabled() const;
  // The display text of a value text; empty when the value has none.
  std::wstring GetDesc(std::wstring wsValue) const;
  std::wstring GetDescForCurrentValue() const;
};

// One text.
class CSettingString : public CSetting {
 public:
  static constexpr SettingType kType = SETTING_TYPE_STRING;

  using CSetting::GetCurrentVal;
  using CSetting::SaveBaseline;
  using CSetting::SetCurrentVal;

  bool GetCurrentVal(std::wstring& wsValue) const override;
  CSetting* Copy() const override;
  std::wstring CurrentValueToSTRING() const override;
  void Revert() override;
  void SetCurrentVal(CSetting* pOther) override;
  void SetCurrentVal(std::wstring wsValue) override;
  bool Clear() override;
  void SaveBaseline() override;
  // Compared exactly, letter case included.
  bool IsModified() const override;
  SettingType GetType() const override;
  std::wstring GetDisplayValue() const override;

  void SaveBaseline(std::wstring wsValue);

  std::wstring m_sCurrentValue;
  std::wstring m_sDefaultValue;
  std::wstring m_sMaxLength;
  std::wstring m_sBaselineValue;
};

// A number with a range, a step, a base and a scale; nothing here checks the range.
class CSettingInt : public CSetting {
 public:
  static constexpr SettingType kType = SETTING_TYPE_INT;

  using CSetting::GetCurrentVal;
  using CSetting::SaveBaseline;
  using CSetting::SetCurrentVal;

  bool GetCurrentVal(DWORD* pdwValue) const override;
  CSetting* Copy() const override;
  std::wstring CurrentValueToSTRING() const override;
  void Revert() override;
  void SetCurrentVal(CSetting* pOther) override;
  void SetCurrentVal(std::wstring wsValue) override;
  void SaveBaseline() override;
  bool IsModified() const override;
  SettingType GetType() const override;
  std::wstring GetDisplayValue() const override;

  void SetCurrentVal(DWORD dwValue);
  void SaveBaseline(DWORD dwValue);

  int m_nBase = 0;
  int m_nCurrentValue = 0;
  int m_nDefaultValue = 0;
  int m_nMax = 0;
  int m_nMin = 0;
  int m_nStep = 0;
  int m_nScale = 0;
  int m_nBaselineValue = 0;
};

// Several choices out of a list; shown by number.
class CSettingMultiSelection : public CSettingChoice {
 public:
  static constexpr SettingType kType = SETTING_TYPE_MULTISELECTION;

  CSetting* Copy() const override;
  SettingType GetType() const override;
  std::wstring GetDisplayValue() const override;
};

// A number chosen on a slider out of a list of positions, with a label at each end.
class CSettingSlider : public CSetting {
 public:
  static constexpr SettingType kType = SETTING_TYPE_SLIDER;

  using CSetting::GetCurrentVal;
  using CSetting::SaveBaseline;
  using CSetting::SetCurrentVal;

  bool GetCurrentVal(DWORD* pdwValue) const override;
  CSetting* Copy() const override;
  std::wstring CurrentValueToSTRING() const override;
  void Revert() override;
  void SetCurrentVal(CSetting* pOther) override;
  void SetCurrentVal(std::wstring wsValue) override;
  bool Clear() override;
  void SaveBaseline() override;
  bool IsModified() const override;
  SettingType GetType() const override;
  std::wstring GetDisplayValue() const override;

  // The slider's own setter: its number is not the enumeration's.
  void SetCurrentVal(DWORD dwValue);
  void SaveBaseline(DWORD dwValue);

  int m_nCurrentVal = 0;
  int m_nDefaultValue = 0;
  std::wstring m_sFirstLabel;
  std::wstring m_sLastLabel;
  std::vector<int> m_vPossibleValues;
  int m_nBaselineValue = 0;
};

// A list of texts; as one text the entries are joined with "," (no escape exists
// for a comma inside an entry).
class CSettingMultiString : public CSetting {
 public:
  static constexpr SettingType kType = SETTING_TYPE_MULTISTRING;

  using CSetting::GetCurrentVal;
  using CSetting::SaveBaseline;
  using CSetting::SetCurrentVal;

  // Appends to the caller's list.
  bool GetCurrentVal(std::vector<std::wstring>& vValues) const override;
  CSetting* Copy() const override;
  std::wstring CurrentValueToSTRING() const override;
  void Revert() override;
  void SetCurrentVal(CSetting* pOther) override;
  // The text split at every ","; an empty text is an empty list.
  void SetCurrentVal(std::wstring wsValue) override;
  bool Clear() override;
  void SaveBaseline() override;
  // The lists differ, whether or not a baseline was saved.
  bool IsModified() const override;
  SettingType GetType() const override;
  std::wstring GetDisplayValue() const override;

  void SaveBaseline(std::vector<std::wstring> vValues);

  std::vector<std::wstring> m_vCurrentValues;
  std::wstring m_sDefaultValue;
  std::wstring m_sMaxLength;
  std::vector<std::wstring> m_vBaselineValues;
};
