#pragma once
// Typed reads of provider objects. The object paths that go with them are in
// qorobjectpath.h, included here for the callers that need both.
#include <windows.h>

#include <comutil.h>
#include <wbemidl.h>

#include <string>
#include <vector>

#include "qorobjectpath.h"
#include "warningpartition.h"

// Reads one named property of an instance, a class or a method's out-parameters. Every
// getter tells an empty or null value (*pbIsNull true, the value left as it was) apart
// from a failure (the result); the result is otherwise that of the property read. A
// value of a kind the getter does not read (a real, an array, an object, a text for the
// Boolean getter) leaves the value as it was and gives WBEM_E_TYPE_MISMATCH.
class CQorWMI {
 public:
  CQorWMI() = delete;

  // A number is true when its lowest byte is not 0, as the provider's Booleans are.
  static HRESULT GetPropertyAsBool(IWbemClassObject* pInstance, const _bstr_t& bstrName, bool& bValue,
                                   bool* pbIsNull);
  // A number is cut to its low 16 bits, sign-extended; a text is read as signed decimal.
  static HRESULT GetPropertyAsInt(IWbemClassObject* pInstance, const _bstr_t& bstrName, int& nValue, bool* pbIsNull);
  // The 32-bit value; a text is read as signed decimal.
  static HRESULT GetPropertyAsLong(IWbemClassObject* pInstance, const _bstr_t& bstrName, LONG& lValue,
                                   bool* pbIsNull);
  // The value becomes empty first. Only a text value is read; another kind gives
  // WBEM_E_TYPE_MISMATCH.
  static HRESULT GetPropertyAsString(IWbemClassObject* pInstance, const _bstr_t& bstrName, _bstr_t& bstrValue,
                                     bool* pbIsNull);
  // 64-bit numbers arrive as unsigned decimal text.
  static HRESULT GetPropertyAsUINT64(IWbemClassObject* pInstance, const _bstr_t& bstrName, ULONGLONG& ullValue,
                                     bool* pbIsNull);

  // Appends the non-empty texts of an array of texts, in order, to vValues (not emptied
  // first); *puCount is the number of elements of the array, the left-out ones included.
  // An array property without a value is a failure (E_FAIL).
  static HRESULT GetPropertyArray(IWbemClassObject* pInstance, _bstr_t bstrName, std::vector<_bstr_t>& vValues,
                                  UINT* puCount);

  // Append one record per embedded object of an array property; a field whose property
  // is missing or null keeps its default. The result is that of the last property read
  // of the last element; an empty array is a success, a null value is not.
  static HRESULT GetPropertyPartitions(IWbemClassObject* pInstance, const std::wstring& sName,
                                       std::vector<Partition>& vPartitions);
  static HRESULT GetPropertyWarningMessages(IWbemClassObject* pInstance, const std::wstring& sName,
                                            std::vector<WarningMessage>& vWarnings);
};
