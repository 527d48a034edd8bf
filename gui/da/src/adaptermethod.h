#pragma once
// The call of one method of an adapter's provider instance, shared by the storage,
// driver and identify queries, and the logged reads of its answer.
#include <windows.h>

#include <atlbase.h>
#include <wbemidl.h>

#include <string>

class CAccesor;

namespace adaptermethod {

struct Method {
  const wchar_t* pszName;     // the provider's name
  const wchar_t* pszLogName;  // the name its log lines give
  // Whether the class's in-parameter definition is fetched and passed; it is what
  // carries an in-parameter.
  bool bWithInParams;
  const wchar_t* pszInName = nullptr;  // the one number put into it, if any
  const wchar_t* pszInLogName = nullptr;
};

// Runs the method on the instance at wsAdapterID and hands back its out-parameters:
// E_FAIL for an empty path, WBEM_E_FAILED without a connection or class, else the
// failing call's own result. No context value is changed.
HRESULT Exec(CAccesor& cAccesor, const std::wstring& wsAdapterID, const Method& cMethod, LONG lInValue,
             ATL::CComPtr<IWbemClassObject>& pOutParams);

// ReturnValue must be present; its value is not looked at.
HRESULT ReadReturnValue(IWbemClassObject* pOutParams);

}  // namespace adaptermethod
