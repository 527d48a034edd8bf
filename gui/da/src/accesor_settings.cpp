// Reading one setting: the members every setting has, the value members of each kind,
// and the display text of an integer property from its class's value map.
#include <atlbase.h>

#include "accesor.h"
#include "qordebug.h"
#include "qorstring.h"
#include "qorwmiutils.h"
#include "settingtypes.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_settings.cpp";

// What a kind's reader does with a number whose value is null.
enum class NullNumber { Keep, Zero };

std::wstring TextOf(const _bstr_t& bstrText) {
  const wchar_t* pszText = bstrText;
  return pszText ? pszText : L"";
}

// Reads the properties of one instance in order until one fails: that read is logged
// as "<reader> -> <getter> -> pIWbemSetting, <name>" and its result stands, and the
// reads after it do nothing.
class CPropertyReader {
 public:
  CPropertyReader(IWbemClassObject* pInstance, const wchar_t* pszReader)
      : m_pInstance(pInstance), m_pszReader(pszReader) {}

  HRESULT Result() const { return m_hRes; }

  // A null text leaves the member as it was.
  CPropertyReader& Text(const wchar_t* pszProperty, std::wstring& wsMember, const wchar_t* pszName) {
    if (m_hRes != S_OK) return *this;
    _bstr_t bstrValue;
    bool bIsNull = true;
    HRESULT hRes = CQorWMI::GetPropertyAsString(m_pInstance, pszProperty, bstrValue, &bIsNull);
    if (Check(hRes, L"GetPropertyAsString", pszName) && !bIsNull) wsMember = TextOf(bstrValue);
    return *this;
  }

  CPropertyReader& Number(const wchar_t* pszProperty, int& nMember, NullNumber eNull, const wchar_t* pszName) {
    LONG lValue = 0;
    if (ReadLong(pszProperty, lValue, pszName))
      nMember = lValue;
    else if (m_hRes == S_OK && eNull == NullNumber::Zero)
      nMember = 0;
    return *this;
  }

  // A number kept as its signed decimal text; a null value leaves the text as it was.
  CPropertyReader& NumberText(const wchar_t* pszProperty, std::wstring& wsMember, const wchar_t* pszName) {
    LONG lValue = 0;
    if (ReadLong(pszProperty, lValue, pszName)) wsMember = CQorString(static_cast<int>(lValue));
    return *this;
  }

  // The non-empty texts of an array, appended in order; no array is a failure.
  CPropertyReader& Texts(const wchar_t* pszProperty, std::vector<std::wstring>& vMember, const wchar_t* pszName) {
    if (m_hRes != S_OK) return *this;
    std::vector<_bstr_t> vTexts;
    UINT uCount = 0;
    HRESULT hRes = CQorWMI::GetPropertyArray(m_pInstance, pszProperty, vTexts, &uCount);
    if (Check(hRes, L"GetPropertyArray", pszName))
      for (const _bstr_t& bstrText : vTexts) vMember.push_back(TextOf(bstrText));
    return *this;
  }

  // Every text of an array, an empty one included: possible values and their display
  // texts pair up by position, so neither list may lose one.
  CPropertyReader& PairedTexts(const wchar_t* pszProperty, std::vector<std::wstring>& vMember, const wchar_t* pszName) {
    if (m_hRes != S_OK) return *this;
    std::vector<std::wstring> vTexts;
    if (Check(ReadAllTexts(pszProperty, vTexts), L"GetPropertyArray", pszName))
      vMember.insert(vMember.end(), vTexts.begin(), vTexts.end());
    return *this;
  }

 private:
  bool Check(HRESULT hRes, const wchar_t* pszGetter, const wchar_t* pszName) {
    m_hRes = hRes;
    if (hRes != S_OK)
      gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> %s -> pIWbemSetting, %s", m_pszReader, pszGetter, pszName);
    return hRes == S_OK;
  }

  // True when the number was read and has a value.
  bool ReadLong(const wchar_t* pszProperty, LONG& lValue, const wchar_t* pszName) {
    if (m_hRes != S_OK) return false;
    bool bIsNull = true;
    HRESULT hRes = CQorWMI::GetPropertyAsLong(m_pInstance, pszProperty, lValue, &bIsNull);
    return Check(hRes, L"GetPropertyAsLong", pszName) && !bIsNull;
  }

  // Like GetPropertyArray, a setting without the list is not loaded.
  HRESULT ReadAllTexts(const wchar_t* pszProperty, std::vector<std::wstring>& vTexts) {
    CComVariant vArray;
    HRESULT hRes = m_pInstance->Get(pszProperty, 0, &vArray, nullptr, nullptr);
    if (hRes != S_OK) return hRes;
    if (vArray.vt == VT_EMPTY || vArray.vt == VT_NULL) return E_FAIL;
    if (vArray.vt != (VT_ARRAY | VT_BSTR) || !vArray.parray) return WBEM_E_TYPE_MISMATCH;
    LONG lLower = 0;
    LONG lUpper = -1;
    if (FAILED(hRes = SafeArrayGetLBound(vArray.parray, 1, &lLower)) ||
        FAILED(hRes = SafeArrayGetUBound(vArray.parray, 1, &lUpper)))
      return hRes;
    for (LONG lIndex = lLower; lIndex <= lUpper; ++lIndex) {
      CComBSTR bstrElement;
      if (FAILED(hRes = SafeArrayGetElement(vArray.parray, &lIndex, &bstrElement))) return hRes;
      vTexts.push_back(bstrElement.m_str ? bstrElement.m_str : L"");
    }
    return S_OK;
  }

  IWbemClassObject* m_pInstance;
  const wchar_t* m_pszReader;
  HRESULT m_hRes = S_OK;
};

// The steps every kind's loader shares around the reads of its own value properties.
template <class TSetting, class ReadValues>
HRESULT LoadKind(CAccesor& cAccesor, IWbemClassObject* pIWbemSetting, TSetting* pSetting, const wchar_t* pszLoader,
                 const wchar_t* pszNullLine, const wchar_t* pszSettingLine, ReadValues readValues) {
  if (!pIWbemSetting || !pSetting) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> %s", pszLoader, pszNullLine);
    return E_FAIL;
  }
  HRESULT hRes = cAccesor.GetSetting(pIWbemSetting, pSetting);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> %s", pszLoader, pszSettingLine);
    return hRes;
  }
  CPropertyReader cReader(pIWbemSetting, pszLoader);
  readValues(cReader, *pSetting);
  if (cReader.Result() != S_OK) return cReader.Result();
  pSetting->SaveBaseline();
  return S_OK;
}

// Enumeration and multiple selection read the same properties and differ in what a null
// number leaves behind.
void ReadChoice(CPropertyReader& cReader, CSettingChoice& cSetting, NullNumber eNull) {
  cReader.Number(L"CurrentValue", cSetting.m_nCurrentValue, eNull, L"L_PROP_SETTING_CURRENT_VALUE")
      .Number(L"DefaultValue", cSetting.m_nDefaultValue, eNull, L"L_PROP_SETTING_DEFAULT_VALUE")
      .PairedTexts(L"DescriptionMap", cSetting.m_vDescriptionMap, L"L_PROP_SETTING_NAMES")
      .PairedTexts(L"PossibleValues", cSetting.m_vPossibleValues, L"L_PROP_SETTING_VALUES");
}

// A qualifier's value that is an array of texts; E_FAIL for one that is not.
HRESULT QualifierTexts(IWbemQualifierSet* pQualifiers, const wchar_t* pszName, CComVariant& vArray) {
  HRESULT hRes = pQualifiers->Get(pszName, 0, &vArray, nullptr);
  if (FAILED(hRes)) return hRes;
  return vArray.vt == (VT_ARRAY | VT_BSTR) && vArray.parray ? S_OK : E_FAIL;
}

// The position of the first entry of non-zero length that equals the text exactly;
// false when there is none or an entry cannot be fetched.
bool FindEntry(SAFEARRAY* pArray, const wchar_t* pszText, LONG& lFound) {
  LONG lLower = 0;
  LONG lUpper = -1;
  if (FAILED(SafeArrayGetLBound(pArray, 1, &lLower)) || FAILED(SafeArrayGetUBound(pArray, 1, &lUpper))) return false;
  for (LONG lIndex = lLower; lIndex <= lUpper; ++lIndex) {
    CComBSTR bstrEntry;
    if (FAILED(SafeArrayGetElement(pArray, &lIndex, &bstrEntry))) return false;
    if (bstrEntry.Length() != 0 && bstrEntry == pszText) {
      lFound = lIndex;
      return true;
    }
  }
  return false;
}

// Reads a flag into the member, which is false when the value is null.
HRESULT ReadFlag(IWbemClassObject* pInstance, const wchar_t* pszProperty, bool& bMember, bool& bIsNull,
                 const wchar_t* pszFailure) {
  HRESULT hRes = CQorWMI::GetPropertyAsBool(pInstance, pszProperty, bMember, &bIsNull);
  if (hRes != S_OK) gTAVODebug.Error(kSourceFile, __LINE__, L"%s", pszFailure);
  return hRes;
}

}  // namespace

HRESULT CAccesor::GetSetting(IWbemClassObject* pIWbemSetting, CSetting* pSetting) {
  if (!pIWbemSetting || !pSetting) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetSetting -> ((pIWbemSetting == NULL) || (pSetting == NULL))");
    return E_FAIL;
  }
  CPropertyReader cReader(pIWbemSetting, L"GetSetting");
  cReader.Text(L"Caption", pSetting->m_sName, L"L_PROP_SETTING_NAME")
      .Text(L"Description", pSetting->m_sDescription, L"L_PROP_SETTING_DESCRIPTION")
      .Text(L"MiniHelp", pSetting->m_sMiniHelp, L"L_PROP_SETTING_MINI_HELP")
      .Text(L"__PATH", pSetting->m_sPath, L"L_SULAN_PATH")
      .NumberText(L"ExposeLevel", pSetting->m_sExposeLevel, L"L_PROP_SETTING_EXPOSE_LEVEL");
  HRESULT hRes = cReader.Result();
  if (hRes != S_OK) return hRes;

  pSetting->m_bIsWritable = false;
  pSetting->m_bIsGrouped = false;
  bool bIsNull = true;
  if ((hRes = ReadFlag(pIWbemSetting, L"Writable", pSetting->m_bIsWritable, bIsNull,
                       L"GetSetting -> GetPropertyAsBool -> pIWbemSetting, L_PROP_SETTING_WRITABLE")) != S_OK)
    return hRes;
  if (!bIsNull) {
    gTAVODebug.Print(L"START Writable field ");
    gTAVODebug.Print(L"%s", pSetting->m_sDescription.c_str());
    if (!pSetting->m_bIsWritable) gTAVODebug.Print(L"FALSE SET DONE");
  }
  if ((hRes = ReadFlag(pIWbemSetting, L"Grouped", pSetting->m_bIsGrouped, bIsNull,
                       L"GetSetting -> GetPropertyAsBool -> pIWbemSetting, L_PROP_SETTING_GROUPED")) != S_OK)
    return hRes;
  if (!bIsNull && pSetting->m_bIsGrouped) {
    hRes = CQorWMI::GetPropertyAsInt(pIWbemSetting, L"GroupId", pSetting->m_nGroupId, &bIsNull);
    if (hRes != S_OK) {
      gTAVODebug.Error(kSourceFile, __LINE__,
                       L"GetSetting -> GetPropertyAsInt -> pIWbemSetting, L_PROP_SETTING_GROUP_ID");
      return hRes;
    }
    // A group without an id is no group.
    if (bIsNull) pSetting->m_bIsGrouped = false;
  }
  pSetting->m_nDetailId = 0;
  hRes = CQorWMI::GetPropertyAsUINT64(pIWbemSetting, L"DetailId", pSetting->m_nDetailId, &bIsNull);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetSetting -> GetPropertyAsUINT64 -> pIWbemSetting, L_PROP_SETTING_DETAIL_ID");
    return hRes;
  }
  pSetting->SaveBaseline();
  return S_OK;
}

HRESULT CAccesor::GetEnumSetting(IWbemClassObject* pIWbemSetting, CSettingEnum* pSettingEnum) {
  return LoadKind(
      *this, pIWbemSetting, pSettingEnum, L"GetEnumSetting", L"((pIWbemSetting == NULL) || (pSettingEnum == NULL))",
      L"GetSetting(pIWbemSetting, pSettingEnum)",
      [](CPropertyReader& cReader, CSettingEnum& cSetting) { ReadChoice(cReader, cSetting, NullNumber::Keep); });
}

HRESULT CAccesor::GetMultiSetting(IWbemClassObject* pIWbemSetting, CSettingMultiSelection* pSettingMulti) {
  return LoadKind(*this, pIWbemSetting, pSettingMulti, L"GetMultiSetting",
                  L"((pIWbemSetting == NULL) || (pSettingMulti == NULL))", L"GetSetting(pIWbemSetting, pSettingMulti)",
                  [](CPropertyReader& cReader, CSettingMultiSelection& cSetting) {
                    ReadChoice(cReader, cSetting, NullNumber::Zero);
                  });
}

HRESULT CAccesor::GetIntSetting(IWbemClassObject* pIWbemSetting, CSettingInt* pSettingInt) {
  return LoadKind(*this, pIWbemSetting, pSettingInt, L"GetIntSetting",
                  L"((pIWbemSetting == NULL) || (pSettingInt == NULL))", L"GetSetting(pIWbemSetting, pSettingInt)",
                  [](CPropertyReader& cReader, CSettingInt& cSetting) {
                    const NullNumber eNull = NullNumber::Zero;
                    cReader.Number(L"CurrentValue", cSetting.m_nCurrentValue, eNull, L"L_PROP_SETTING_CURRENT_VALUE")
                        .Number(L"DefaultValue", cSetting.m_nDefaultValue, eNull, L"L_PROP_SETTING_DEFAULT_VALUE")
                        .Number(L"Max", cSetting.m_nMax, eNull, L"L_PROP_SETTING_INTEGER_MAX")
                        .Number(L"Min", cSetting.m_nMin, eNull, L"L_PROP_SETTING_INTEGER_MIN")
                        .Number(L"Step", cSetting.m_nStep, eNull, L"L_PROP_SETTING_INTEGER_STEP")
                        .Number(L"Base", cSetting.m_nBase, eNull, L"L_PROP_SETTING_INTEGER_BASE")
                        .Number(L"Scale", cSetting.m_nScale, eNull, L"L_PROP_SETTING_INTEGER_SCALE");
                  });
}

HRESULT CAccesor::GetSliderSetting(IWbemClassObject* pIWbemSetting, CSettingSlider* pSettingSlider) {
  return LoadKind(
      *this, pIWbemSetting, pSettingSlider, L"GetSliderSetting",
      L"((pIWbemSetting == NULL) || (pSettingSlider == NULL))", L"GetSetting",
      [](CPropertyReader& cReader, CSettingSlider& cSetting) {
        std::vector<std::wstring> vPositions;
        cReader.Number(L"CurrentValue", cSetting.m_nCurrentVal, NullNumber::Keep, L"L_PROP_SETTING_CURRENT_VALUE")
            .Number(L"DefaultValue", cSetting.m_nDefaultValue, NullNumber::Keep, L"L_PROP_SETTING_DEFAULT_VALUE")
            .Texts(L"PossibleValues", vPositions, L"L_PROP_SETTING_VALUES");
        for (const std::wstring& wsPosition : vPositions)
          cSetting.m_vPossibleValues.push_back(_wtoi(wsPosition.c_str()));
        cReader.Text(L"FirstLabel", cSetting.m_sFirstLabel, L"L_PROP_SETTING_LEFT_LABEL")
            .Text(L"LastLabel", cSetting.m_sLastLabel, L"L_PROP_SETTING_RIGHT_LABEL");
      });
}

HRESULT CAccesor::GetStringSetting(IWbemClassObject* pIWbemSetting, CSettingString* pSettingString) {
  return LoadKind(*this, pIWbemSetting, pSettingString, L"GetStringSetting",
                  L"((pIWbemSetting == NULL) || (pSettingString == NULL))",
                  L"GetSetting(pIWbemSetting, pSettingString)", [](CPropertyReader& cReader, CSettingString& cSetting) {
                    cReader.Text(L"CurrentValue", cSetting.m_sCurrentValue, L"L_PROP_SETTING_CURRENT_VALUE")
                        .Text(L"DefaultValue", cSetting.m_sDefaultValue, L"L_PROP_SETTING_DEFAULT_VALUE")
                        .NumberText(L"MaxLength", cSetting.m_sMaxLength, L"L_PROP_SETTING_MAX_LENGTH");
                  });
}

HRESULT CAccesor::GetMultiStringSetting(IWbemClassObject* pIWbemSetting, CSettingMultiString* pSettingString) {
  return LoadKind(*this, pIWbemSetting, pSettingString, L"GetMultiStringSetting",
                  L"((pIWbemSetting == NULL) || (pSettingString == NULL))",
                  L"GetSetting(pIWbemSetting, pSettingString)",
                  [](CPropertyReader& cReader, CSettingMultiString& cSetting) {
                    cReader.Texts(L"CurrentValues", cSetting.m_vCurrentValues, L"L_PROP_SETTING_CURRENT_VALUE")
                        .Text(L"DefaultValue", cSetting.m_sDefaultValue, L"L_PROP_SETTING_DEFAULT_VALUE")
                        .NumberText(L"MaxLength", cSetting.m_sMaxLength, L"L_PROP_SETTING_MAX_LENGTH");
                  });
}

std::wstring CAccesor::GetDisplayStringFromValueMap(IWbemClassObject* pInstance, BSTR& bstrClassName,
                                                    const std::wstring& wsPropertyName) {
  if (!pInstance || SysStringLen(bstrClassName) == 0 || wsPropertyName.empty()) return L"";
  LONG lValue = 0;
  bool bIsNull = true;
  if (CQorWMI::GetPropertyAsLong(pInstance, wsPropertyName.c_str(), lValue, &bIsNull) != S_OK || bIsNull) return L"";

  CComPtr<IWbemServices> pIWbemService;
  pIWbemService.Attach(GetWbemService());
  if (!pIWbemService) return L"";
  CComPtr<IWbemClassObject> pClass;
  if (FAILED(pIWbemService->GetObject(bstrClassName, WBEM_FLAG_USE_AMENDED_QUALIFIERS, nullptr, &pClass, nullptr)) ||
      !pClass)
    return L"";
  CComPtr<IWbemQualifierSet> pQualifiers;
  if (FAILED(pClass->GetPropertyQualifierSet(wsPropertyName.c_str(), &pQualifiers)) || !pQualifiers) return L"";

  CComVariant vValueMap;
  CQorString wsNumber;
  wsNumber.FormatString(L"%ld", lValue);
  LONG lFound = 0;
  if (FAILED(QualifierTexts(pQualifiers, L"ValueMap", vValueMap)) || !FindEntry(vValueMap.parray, wsNumber, lFound))
    return L"";

  CComVariant vValues;
  if (FAILED(QualifierTexts(pQualifiers, L"Values", vValues))) return L"";
  CComBSTR bstrText;
  if (FAILED(SafeArrayGetElement(vValues.parray, &lFound, &bstrText))) {
    gTAVODebug.Print(L"hRes failed hence returning empty string");
    return L"";
  }
  return bstrText.Length() ? std::wstring(bstrText.m_str, bstrText.Length()) : L"";
}
