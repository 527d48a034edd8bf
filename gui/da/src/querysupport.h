#pragma once
// What the device-model queries share: property reads, each a typed getter of CQorWMI
// whose failure is logged at the caller's place and returned; the fetch of one object
// under a narrowed context; and the association queries of one object.
#include <windows.h>

#include <atlbase.h>
#include <wbemidl.h>

#include <string>

#include "qorstring.h"

class CAccesor;
class CAccesorCall;

namespace querysupport {

// Where a failed call is logged, and with which line.
struct Failure {
  const wchar_t* pszSourceFile;
  int nLine;
  const wchar_t* pszText;
};

// A null value (for a text also one without characters) leaves the target as it was;
// *pbIsNull, when asked for, tells so.
HRESULT Text(IWbemClassObject* pObject, const wchar_t* pszProperty, CQorString& sValue, const Failure& cFailure,
             bool* pbIsNull = nullptr);
HRESULT Long(IWbemClassObject* pObject, const wchar_t* pszProperty, LONG& lValue, const Failure& cFailure,
             bool* pbIsNull = nullptr);
HRESULT Int(IWbemClassObject* pObject, const wchar_t* pszProperty, int& nValue, const Failure& cFailure,
            bool* pbIsNull = nullptr);
HRESULT Bool(IWbemClassObject* pObject, const wchar_t* pszProperty, bool& bValue, const Failure& cFailure,
             bool* pbIsNull = nullptr);
// A text that later queries go by (an object path, a slot): without one the read fails
// with WBEM_E_FAILED after the line of cNone.
HRESULT RequiredText(IWbemClassObject* pObject, const wchar_t* pszProperty, CQorString& sValue,
                     const Failure& cFailure, const Failure& cNone);

// The object at the path, fetched with the context narrowed to the mask; the context is
// all data again once the fetch has returned.
HRESULT GetNarrowedObject(CAccesor& cAccesor, const CAccesorCall& cCall, const std::wstring& wsPath, DWORD dwMask,
                          ATL::CComPtr<IWbemClassObject>& pObject, const Failure& cFailure);

// A WQL string literal of the value: every quote and backslash in it escaped, so that
// the value stays one literal whatever it holds.
std::wstring WqlString(const std::wstring& wsValue);

// The one step of every enumeration: the next object, waited for as long as it takes.
// S_OK while objects come, WBEM_S_FALSE once the enumeration is done; a failed step is
// logged with the line of cFailure and returned, so that what was read before is never
// taken for the whole list.
HRESULT NextObject(IEnumWbemClassObject* pEnum, ATL::CComPtr<IWbemClassObject>& pObject, const Failure& cFailure);

// "<verb> {<object path>} WHERE ResultClass = <class>" (verb ASSOCIATORS OF or
// REFERENCES OF) with the context as it stands. A text that is no object path could
// close the braces and change the query: it is refused with WBEM_E_INVALID_PARAMETER,
// logged, before any query.
HRESULT ExecAssociationQuery(const CAccesorCall& cCall, const wchar_t* pszVerb, const std::wstring& wsObjectPath,
                             const wchar_t* pszResultClass, ATL::CComPtr<IEnumWbemClassObject>& pEnum,
                             const Failure& cFailure);

}  // namespace querysupport
