#pragma once
// The steps every call of a method of the provider's core service Sulan_NetService
// shares, for the partition and warning operations: the method's in-parameter
// definition, the path of the connection's core-service instance and the call itself.
// Each step logs its own failure and returns the failing call's result; any result other
// than S_OK is a failure.
#include <atlbase.h>
#include <comutil.h>
#include <wbemidl.h>

#include "accesor.h"

// A method of the core service and the lines that name its failures.
struct CQorNetServiceMethod {
  const wchar_t* pszName;
  const wchar_t* pszGetMethodLine;
  const wchar_t* pszExecMethodLine;
};

// The in-parameter definition of the method, read from the class; the in-parameters go
// into it directly, as the provider expects, with no instance spawned from it. A method
// without in-parameters gives S_OK and no definition.
HRESULT GetNetServiceInParameters(IWbemServices* pIWbemService, const CQorNetServiceMethod& cMethod,
                                  ATL::CComPtr<IWbemClassObject>& pInParameters);

// The __PATH of the connection's core-service instance, the target of every method.
HRESULT GetNetServicePath(CAccesor& cAccesor, _bstr_t& bstrObjectPath);

// Runs the method synchronously, with the flags 0 and the connection's context.
HRESULT ExecNetServiceMethod(const CAccesorCall& cCall, const CQorNetServiceMethod& cMethod,
                             const _bstr_t& bstrObjectPath, IWbemClassObject* pInParameters,
                             ATL::CComPtr<IWbemClassObject>& pOutParameters);
