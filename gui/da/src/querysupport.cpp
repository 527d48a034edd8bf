/*
 * Gives WMI queries their common steps: reading properties with a logged failure, fetching one
 * object, and building, running and walking queries. Each call takes a Failure with the source
 * position and text to log, and passes the WMI result back unchanged, so the log names the
 * caller's place. The property readers sit on the CQorWMI getters and add one rule: a target
 * changes only when there is a value to put in it. Association queries check the object path
 * before it becomes part of the query text.
 */
#include "querysupport.h"

#include <comutil.h>

#include "accesor.h"
#include "qordebug.h"
#include "qorobjectpath.h"
#include "qorwmiutils.h"

namespace querysupport {
namespace {

HRESULT Logged(HRESULT hRes, const Failure& cFailure) {
  // Success codes such as WBEM_S_FALSE are not logged but still reach the caller.
  if (FAILED(hRes)) gTAVODebug.Error(cFailure.pszSourceFile, cFailure.nLine, L"%s", cFailure.pszText);
  return hRes;
}

// A getter's read into the target, which a null value leaves.
template <class TValue, class TGetter>
HRESULT Read(TGetter pfnGetter, IWbemClassObject* pObject, const wchar_t* pszProperty, TValue& value,
             const Failure& cFailure, bool* pbIsNull) {
  // Starts as a copy of the target because a getter can succeed without storing anything, with the
  // null flag false; the assignment below then writes back the old value.
  TValue read = value;
  bool bIsNull = true;
  HRESULT hRes = Logged(pfnGetter(pObject, pszProperty, read, &bIsNull), cFailure);
  if (SUCCEEDED(hRes) && !bIsNull) value = read;
  // A failure counts as null, so a caller that looks only at the flag does not take an unset
  // target for a value.
  if (pbIsNull) *pbIsNull = FAILED(hRes) || bIsNull;
  return hRes;
}

// Whether a brace stands outside the quoted key values, where it would end the block of
// an association query; the parser takes braces in a server or namespace name.
bool HasUnquotedBrace(const std::wstring& wsPath) {
  wchar_t chQuote = 0;
  for (size_t i = 0; i < wsPath.size(); ++i) {
    const wchar_t ch = wsPath[i];
    if (chQuote) {
      // Inside quotes a backslash escapes the next character, so in "a\"{" the middle quote does
      // not end the value and the brace still counts as quoted. Outside quotes a backslash is a
      // plain separator and skips nothing.
      if (ch == L'\\')
        ++i;
      else if (ch == chQuote)
        chQuote = 0;
    } else if (ch == L'"' || ch == L'\'') {
      chQuote = ch;
    } else if (ch == L'{' || ch == L'}') {
      return true;
    }
  }
  return false;
}

}  // namespace

HRESULT Text(IWbemClassObject* pObject, const wchar_t* pszProperty, CQorString& sValue, const Failure& cFailure,
             bool* pbIsNull) {
  _bstr_t bstrValue;
  bool bIsNull = true;
  HRESULT hRes = Logged(CQorWMI::GetPropertyAsString(pObject, pszProperty, bstrValue, &bIsNull), cFailure);
  // An empty text is treated like a null one: the target keeps its content and the flag says null.
  const bool bHasText = SUCCEEDED(hRes) && !bIsNull && bstrValue.length() != 0;
  if (bHasText) sValue = static_cast<const wchar_t*>(bstrValue);
  if (pbIsNull) *pbIsNull = !bHasText;
  return hRes;
}

HRESULT Long(IWbemClassObject* pObject, const wchar_t* pszProperty, LONG& lValue, const Failure& cFailure,
             bool* pbIsNull) {
  return Read(&CQorWMI::GetPropertyAsLong, pObject, pszProperty, lValue, cFailure, pbIsNull);
}

HRESULT Int(IWbemClassObject* pObject, const wchar_t* pszProperty, int& nValue, const Failure& cFailure,
            bool* pbIsNull) {
  return Read(&CQorWMI::GetPropertyAsInt, pObject, pszProperty, nValue, cFailure, pbIsNull);
}

HRESULT Bool(IWbemClassObject* pObject, const wchar_t* pszProperty, bool& bValue, const Failure& cFailure,
             bool* pbIsNull) {
  return Read(&CQorWMI::GetPropertyAsBool, pObject, pszProperty, bValue, cFailure, pbIsNull);
}

HRESULT RequiredText(IWbemClassObject* pObject, const wchar_t* pszProperty, CQorString& sValue,
                     const Failure& cFailure, const Failure& cNone) {
  bool bIsNull = true;
  HRESULT hRes = Text(pObject, pszProperty, sValue, cFailure, &bIsNull);
  if (FAILED(hRes)) return hRes;
  // Reached with a successful read, so a null or empty text is turned into an error here and
  // logged with its own line.
  return bIsNull ? Logged(WBEM_E_FAILED, cNone) : hRes;
}

HRESULT GetNarrowedObject(CAccesor& cAccesor, const CAccesorCall& cCall, const std::wstring& wsPath, DWORD dwMask,
                          ATL::CComPtr<IWbemClassObject>& pObject, const Failure& cFailure) {
  HRESULT hRes = S_OK;
  {
    // The inner block limits cNarrowed to this one GetObject, which runs with the same context;
    // the scope has ended before the failure is logged.
    CPartialDataScope cNarrowed(cAccesor, cCall.Context(), dwMask, 0);
    hRes = cCall.Service()->GetObject(_bstr_t(wsPath.c_str()), 0, cCall.Context(), &pObject, nullptr);
  }
  return Logged(hRes, cFailure);
}

// Returns the literal with its quotes, so the query must not add any: a"b\c becomes "a\"b\\c".
std::wstring WqlString(const std::wstring& wsValue) {
  std::wstring wsLiteral = L"\"";
  for (wchar_t ch : wsValue) {
    if (ch == L'"' || ch == L'\\') wsLiteral += L'\\';
    wsLiteral += ch;
  }
  return wsLiteral + L"\"";
}

HRESULT NextObject(IEnumWbemClassObject* pEnum, ATL::CComPtr<IWbemClassObject>& pObject, const Failure& cFailure) {
  ULONG uReturned = 0;
  // Waits without a time limit. At the end of the enumeration Next gives WBEM_S_FALSE, which is no
  // failure, and leaves the pointer null, so loops must test for that. The pointer has to be empty
  // on entry, as taking its address does not release an object it holds.
  return Logged(pEnum->Next(WBEM_INFINITE, 1, &pObject, &uReturned), cFailure);
}

HRESULT ExecAssociationQuery(const CAccesorCall& cCall, const wchar_t* pszVerb, const std::wstring& wsObjectPath,
                             const wchar_t* pszResultClass, ATL::CComPtr<IEnumWbemClassObject>& pEnum,
                             const Failure& cFailure) {
  CQorObjectPath cPath;
  // The brace test comes on top of the parse because the path goes into the query unescaped
  // between braces. Name="a{1}" passes, while a brace in the server name is refused. On refusal no
  // query runs and pEnum is untouched.
  if (wsObjectPath.empty() || HasUnquotedBrace(wsObjectPath) || !cPath.Parse(wsObjectPath.c_str())) {
    gTAVODebug.Error(cFailure.pszSourceFile, cFailure.nLine, L"Not an object path, no query: %s", wsObjectPath.c_str());
    return WBEM_E_INVALID_PARAMETER;
  }
  const std::wstring wsQuery = std::wstring(pszVerb) + L" {" + wsObjectPath + L"} WHERE ResultClass = " + pszResultClass;
  // With the flags 0 the call is synchronous, so a bad query fails here and not first in
  // NextObject.
  return Logged(cCall.Service()->ExecQuery(_bstr_t(L"WQL"), _bstr_t(wsQuery.c_str()), 0, cCall.Context(), &pEnum),
                cFailure);
}

}  // namespace querysupport
