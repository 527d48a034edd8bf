/*
 * Reads properties of WMI objects into C++ values and logs values of a kind it cannot use. The
 * scalar getters share ReadScalar, which fetches the VARIANT, sorts out null and passes what
 * remains to the getter's own converter. The two record readers share ReadRecords, which walks an
 * array of embedded objects and fills one record per object from a table of property names and
 * members. Arrays of texts have a loop of their own. Lists are appended to and not cleared, and
 * nothing is kept between calls.
 */
#include "qorwmiutils.h"

#include <atlbase.h>
#include <stdlib.h>

#include <cwchar>

#include "qordebug.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\qorwmiutils.cpp";

bool IsEmptyOrNull(const VARIANT& vValue) { return vValue.vt == VT_EMPTY || vValue.vt == VT_NULL; }

// The integer a number-typed value holds; false for texts, reals, arrays and objects,
// whose storage is no number.
bool IntegerOf(const VARIANT& vValue, LONGLONG& llValue) {
  switch (vValue.vt) {
    // VARIANT_TRUE is -1, so a true value comes out as -1 and not as 1.
    case VT_BOOL: llValue = vValue.boolVal; return true;
    case VT_I1: llValue = vValue.cVal; return true;
    case VT_UI1: llValue = vValue.bVal; return true;
    case VT_I2: llValue = vValue.iVal; return true;
    case VT_UI2: llValue = vValue.uiVal; return true;
    case VT_I4:
    case VT_INT: llValue = vValue.lVal; return true;
    case VT_UI4:
    case VT_UINT: llValue = vValue.ulVal; return true;
    case VT_I8: llValue = vValue.llVal; return true;
    // A value above the signed range turns negative here, but its bits are kept, so
    // GetPropertyAsUINT64 gets the original number by casting back.
    case VT_UI8: llValue = static_cast<LONGLONG>(vValue.ullVal); return true;
    default: return false;
  }
}

// A null BSTR is a valid empty string, while _wtol and wcstoull need a real pointer.
const wchar_t* TextOf(const VARIANT& vValue) { return vValue.bstrVal ? vValue.bstrVal : L""; }

// 32-bit numbers: a text in signed decimal, any integer cut to its low 32 bits.
bool LongOf(const VARIANT& vValue, LONG& lValue) {
  if (vValue.vt == VT_BSTR) {
    // A text that does not start with a number gives 0, which the caller cannot tell from a real
    // zero.
    lValue = _wtol(TextOf(vValue));
    return true;
  }
  LONGLONG llValue = 0;
  if (!IntegerOf(vValue, llValue)) return false;
  // The way through the unsigned types keeps the low 32 bits whatever the sign: 4294967295 becomes
  // -1, and 4294967297 becomes 1.
  lValue = static_cast<LONG>(static_cast<ULONG>(static_cast<ULONGLONG>(llValue)));
  return true;
}

enum class ReadLog { Quiet, Verbose };

// Steps shared by the scalar getters; Convert(value) stores a value that is neither empty
// nor null and says whether the getter reads that kind of value.
template <class Convert>
HRESULT ReadScalar(const wchar_t* pszGetter, IWbemClassObject* pInstance, const _bstr_t& bstrName, bool* pbIsNull,
                   ReadLog eLog, Convert convert) {
  // Returns before the null flag is touched, so after this failure the flag holds whatever the
  // caller put there.
  if (!pInstance) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> pInstance == NULL", pszGetter);
    return E_FAIL;
  }
  *pbIsNull = false;
  CComVariant vValue;
  CIMTYPE lType = 0;
  HRESULT hRes = pInstance->Get(bstrName, 0, &vValue, &lType, nullptr);
  // WBEM_S_NO_MORE_DATA is a success code that FAILED lets through, so it is tested by name. Both
  // cases return with the null flag false and the target unset, which means a caller has to look
  // at the result before the flag.
  if (FAILED(hRes) || hRes == WBEM_S_NO_MORE_DATA) return hRes;
  if (eLog == ReadLog::Verbose) gTAVODebug.Print(L"pInstance->Get() passed");
  // A property without a value is a success: the flag turns true and the number getters leave
  // their target as it was.
  if (IsEmptyOrNull(vValue)) {
    *pbIsNull = true;
    if (eLog == ReadLog::Verbose) gTAVODebug.Print(L"variant is empty or null");
    return hRes;
  }
  // The converters store a value only when they return true, so a mismatch does not change the
  // target.
  if (!convert(static_cast<const VARIANT&>(vValue))) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> %s has a value of type %d, which it does not read", pszGetter,
                     static_cast<const wchar_t*>(bstrName), vValue.vt);
    return WBEM_E_TYPE_MISMATCH;
  }
  return hRes;
}

// One field of a record, filled from the property of that name: a text or a number.
template <class TRecord>
struct RecordField {
  const wchar_t* pszProperty;
  CQorString TRecord::*pText;
  int TRecord::*pNumber;
};

// The rows tie a property to a member by name, so their order need not follow the object's. Each
// row sets exactly one of the two member pointers, and ReadField takes a row without a text member
// as a number.
const RecordField<Partition> kPartitionFields[] = {
    {L"DeviceGuid", &Partition::DeviceGuid, nullptr},
    {L"Name", &Partition::Name, nullptr},
    {L"PortNumber", nullptr, &Partition::PortNumber},
    {L"PartitionNumber", nullptr, &Partition::PartitionNumber},
    {L"MaxBWPercent", nullptr, &Partition::MaxBWPercent},
    {L"MinBWPercent", nullptr, &Partition::MinBWPercent},
};

const RecordField<WarningMessage> kWarningFields[] = {
    {L"ErrorCode", nullptr, &WarningMessage::ErrorCode},
    {L"MessageText", &WarningMessage::MessageText, nullptr},
    {L"MessageType", nullptr, &WarningMessage::MessageType},
    {L"MessageAction", nullptr, &WarningMessage::MessageAction},
    {L"reserved", nullptr, &WarningMessage::reserved},
    {L"reserved2", &WarningMessage::reserved2, nullptr},
};

// A field keeps its default unless its property reads and has a value of its kind.
template <class TRecord>
HRESULT ReadField(IWbemClassObject* pElement, const RecordField<TRecord>& cField, TRecord& cRecord) {
  CComVariant vValue;
  HRESULT hRes = pElement->Get(cField.pszProperty, 0, &vValue, nullptr, nullptr);
  if (FAILED(hRes) || IsEmptyOrNull(vValue)) return hRes;
  if (cField.pText) {
    // A value of another kind is not turned into text; the member keeps its default and the result
    // is still a success.
    if (vValue.vt == VT_BSTR) cRecord.*cField.pText = TextOf(vValue);
    return hRes;
  }
  LONG lValue = 0;
  // Goes through LongOf, so a number delivered as text is read as well: "80" gives 80.
  if (LongOf(vValue, lValue)) cRecord.*cField.pNumber = lValue;
  return hRes;
}

// The element's embedded object, with one reference for the caller.
HRESULT FetchObject(SAFEARRAY* pArray, LONG lIndex, CComPtr<IWbemClassObject>& pElement) {
  // SafeArrayGetElement adds a reference to the interface it hands out. This pointer releases it
  // on return, and the reference from QueryInterface is the one that stays with the caller.
  CComPtr<IUnknown> pUnknown;
  HRESULT hRes = SafeArrayGetElement(pArray, &lIndex, &pUnknown);
  if (FAILED(hRes)) return hRes;
  // An array may hold null elements; without this test the QueryInterface below would go through a
  // null pointer.
  if (!pUnknown) return E_POINTER;
  return pUnknown.QueryInterface(&pElement);
}

template <class TRecord, size_t N>
HRESULT ReadRecords(const wchar_t* pszReader, IWbemClassObject* pInstance, const std::wstring& sName,
                    const RecordField<TRecord> (&aFields)[N], std::vector<TRecord>& vRecords) {
  if (!pInstance) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s() -> pIWbemClassObject == NULL", pszReader);
    return E_FAIL;
  }
  CComVariant vArray;
  HRESULT hRes = pInstance->Get(sName.c_str(), 0, &vArray, nullptr, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s() - pIWbemClassObject->Get() failed!", pszReader);
    return hRes;
  }
  // A property without a value fails, unlike an array with no elements, which returns S_OK further
  // down.
  if (IsEmptyOrNull(vArray)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> invalid data returned!!", pszReader);
    return E_FAIL;
  }
  // Only an array of objects holds records; anything else is not read as one.
  if (vArray.vt != (VT_ARRAY | VT_UNKNOWN) || !vArray.parray) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> invalid array returned!!", pszReader);
    // The right type without an array behind it is E_FAIL; a different type is reported as a
    // mismatch.
    return vArray.vt == (VT_ARRAY | VT_UNKNOWN) ? E_FAIL : static_cast<HRESULT>(WBEM_E_TYPE_MISMATCH);
  }
  LONG lLower = 0;
  LONG lUpper = -1;
  if (hRes = SafeArrayGetLBound(vArray.parray, 1, &lLower); FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> call to SafeArrayGetLBound() failed!!", pszReader);
    return hRes;
  }
  if (hRes = SafeArrayGetUBound(vArray.parray, 1, &lUpper); FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"%s -> call to SafeArrayGetUBound() failed!!", pszReader);
    return hRes;
  }
  // Both bounds are inclusive: 0 and 2 mean three elements, 0 and -1 mean none.
  if (lUpper < lLower) {
    gTAVODebug.Print(L"%s -> SafeArray is empty!!", pszReader);
    return S_OK;
  }
  hRes = E_FAIL;
  for (LONG lIndex = lLower; lIndex <= lUpper; ++lIndex) {
    CComPtr<IWbemClassObject> pElement;
    hRes = FetchObject(vArray.parray, lIndex, pElement);
    // An element that is null or no WMI object is passed over, so the list can grow by fewer
    // records than the array has elements.
    if (FAILED(hRes)) continue;
    TRecord cRecord;
    // A failed read does not drop the record: the other fields are still filled and the record is
    // appended.
    for (const RecordField<TRecord>& cField : aFields) hRes = ReadField(pElement, cField, cRecord);
    vRecords.push_back(cRecord);
  }
  return hRes;
}

}  // namespace

HRESULT CQorWMI::GetPropertyAsBool(IWbemClassObject* pInstance, const _bstr_t& bstrName, bool& bValue,
                                   bool* pbIsNull) {
  HRESULT hRes = S_OK;
  // The trace receives the address of hRes, so hRes is declared first and outlives it. The result
  // is stored in hRes before the return for the same reason.
  CQorFunctionTrace trace(L"CQorWMI::GetPropertyAsBool", &hRes);
  hRes = ReadScalar(L"GetPropertyAsBool", pInstance, bstrName, pbIsNull, ReadLog::Quiet, [&](const VARIANT& vValue) {
    LONGLONG llValue = 0;
    if (!IntegerOf(vValue, llValue)) return false;
    // Only the low byte decides. VARIANT_TRUE, read as -1, leaves 0xFF and gives true; 256 leaves
    // 0 and gives false.
    bValue = (llValue & 0xFF) != 0;
    return true;
  });
  return hRes;
}

HRESULT CQorWMI::GetPropertyAsInt(IWbemClassObject* pInstance, const _bstr_t& bstrName, int& nValue, bool* pbIsNull) {
  HRESULT hRes = S_OK;
  CQorFunctionTrace trace(L"CQorWMI::GetPropertyAsInt", &hRes);
  hRes = ReadScalar(L"GetPropertyAsInt", pInstance, bstrName, pbIsNull, ReadLog::Quiet, [&](const VARIANT& vValue) {
    if (vValue.vt == VT_BSTR) {
      // Text is converted without the cut to 16 bits made below: "40000" stays 40000.
      nValue = _wtol(TextOf(vValue));
      return true;
    }
    LONGLONG llValue = 0;
    if (!IntegerOf(vValue, llValue)) return false;
    // Integers are cut to their low 16 bits and read as signed: 40000 becomes -25536, and 65535
    // becomes -1.
    nValue = static_cast<SHORT>(static_cast<USHORT>(llValue & 0xFFFF));
    return true;
  });
  return hRes;
}

HRESULT CQorWMI::GetPropertyAsLong(IWbemClassObject* pInstance, const _bstr_t& bstrName, LONG& lValue,
                                   bool* pbIsNull) {
  HRESULT hRes = S_OK;
  CQorFunctionTrace trace(L"CQorWMI::GetPropertyAsLong", &hRes);
  hRes = ReadScalar(L"GetPropertyAsLong", pInstance, bstrName, pbIsNull, ReadLog::Verbose,
                    [&](const VARIANT& vValue) { return LongOf(vValue, lValue); });
  return hRes;
}

HRESULT CQorWMI::GetPropertyAsString(IWbemClassObject* pInstance, const _bstr_t& bstrName, _bstr_t& bstrValue,
                                     bool* pbIsNull) {
  HRESULT hRes = S_OK;
  CQorFunctionTrace trace(L"CQorWMI::GetPropertyAsString", &hRes);
  *pbIsNull = true;
  // Cleared before the read, so that no earlier text survives a null or a failure. The number
  // getters, in contrast, leave their target alone.
  bstrValue = L"";
  hRes = ReadScalar(L"GetPropertyAsString", pInstance, bstrName, pbIsNull, ReadLog::Quiet, [&](const VARIANT& vValue) {
    // Numbers are not formatted as text; they end in WBEM_E_TYPE_MISMATCH.
    if (vValue.vt != VT_BSTR) return false;
    bstrValue = TextOf(vValue);
    return true;
  });
  return hRes;
}

HRESULT CQorWMI::GetPropertyAsUINT64(IWbemClassObject* pInstance, const _bstr_t& bstrName, ULONGLONG& ullValue,
                                     bool* pbIsNull) {
  HRESULT hRes = S_OK;
  CQorFunctionTrace trace(L"CQorWMI::GetPropertyAsUINT64", &hRes);
  hRes = ReadScalar(L"GetPropertyAsUINT64", pInstance, bstrName, pbIsNull, ReadLog::Quiet, [&](const VARIANT& vValue) {
    // WMI delivers 64-bit integers as decimal text, so this is the usual branch for such a
    // property. A number too large for 64 bits gives the highest value.
    if (vValue.vt == VT_BSTR) {
      ullValue = std::wcstoull(TextOf(vValue), nullptr, 10);
      return true;
    }
    LONGLONG llValue = 0;
    if (!IntegerOf(vValue, llValue)) return false;
    ullValue = static_cast<ULONGLONG>(llValue);
    return true;
  });
  return hRes;
}

HRESULT CQorWMI::GetPropertyArray(IWbemClassObject* pInstance, _bstr_t bstrName, std::vector<_bstr_t>& vValues,
                                  UINT* puCount) {
  if (!pInstance) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyArray -> pIWbemClassObject == NULL");
    return E_FAIL;
  }
  CComVariant vArray;
  CIMTYPE lType = 0;
  HRESULT hRes = pInstance->Get(bstrName, 0, &vArray, &lType, nullptr);
  // Stricter than ReadRecords: a success code other than S_OK ends the read too.
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyArray -> Get");
    return hRes;
  }
  if (IsEmptyOrNull(vArray)) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetPropertyArray -> ((vValues.vt == VT_EMPTY) || (vValues.vt == VT_NULL))");
    return E_FAIL;
  }
  // Only an array of texts is read as one.
  if (vArray.vt != (VT_ARRAY | VT_BSTR)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyArray -> %s is not an array of texts (type %d)",
                     static_cast<const wchar_t*>(bstrName), vArray.vt);
    return WBEM_E_TYPE_MISMATCH;
  }
  SAFEARRAY* pArrayValues = vArray.parray;
  if (!pArrayValues) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyArray -> pArrayValues == NULL");
    return E_FAIL;
  }
  LONG lLBoundValues = 0;
  LONG lUBoundValues = -1;
  if (hRes = SafeArrayGetLBound(pArrayValues, 1, &lLBoundValues); FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetPropertyArray -> hRes = SafeArrayGetLBound(pArrayValues , 1, &lLBoundValues);");
    return hRes;
  }
  if (hRes = SafeArrayGetUBound(pArrayValues, 1, &lUBoundValues); FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__,
                     L"GetPropertyArray -> hRes = SafeArrayGetUBound(pArrayValues , 1, &lUBoundValues);");
    return hRes;
  }
  hRes = S_OK;
  for (LONG lIndex = lLBoundValues; lIndex <= lUBoundValues; ++lIndex) {
    // Declared inside the loop so that each element starts with an empty holder, which
    // SafeArrayGetElement fills with a copy and the end of the pass frees.
    CComBSTR bstrElement;
    hRes = SafeArrayGetElement(pArrayValues, &lIndex, &bstrElement);
    // Empty texts are left out. The flag true makes _bstr_t copy the text, since bstrElement frees
    // its own.
    if (hRes == S_OK && bstrElement.Length() > 0) vValues.push_back(_bstr_t(bstrElement.m_str, true));
  }
  // Counts the array's elements, not the texts stored: "a", "" and "b" give 3 with two texts
  // added. An empty array with the bounds 0 and -1 gives 0. The early returns above leave the
  // count untouched.
  if (puCount) *puCount = static_cast<UINT>(lUBoundValues - lLBoundValues + 1);
  return hRes;
}

HRESULT CQorWMI::GetPropertyPartitions(IWbemClassObject* pInstance, const std::wstring& sName,
                                       std::vector<Partition>& vPartitions) {
  HRESULT hRes = E_FAIL;
  CQorFunctionTrace trace(L"CQorWMI::GetPropertyPartitions", &hRes);
  hRes = ReadRecords(L"GetPropertyPartitions", pInstance, sName, kPartitionFields, vPartitions);
  return hRes;
}

HRESULT CQorWMI::GetPropertyWarningMessages(IWbemClassObject* pInstance, const std::wstring& sName,
                                            std::vector<WarningMessage>& vWarnings) {
  HRESULT hRes = E_FAIL;
  CQorFunctionTrace trace(L"CQorWMI::GetPropertyWarningMessages", &hRes);
  hRes = ReadRecords(L"GetPropertyWarningMessages", pInstance, sName, kWarningFields, vWarnings);
  return hRes;
}
