#pragma once
// The call of one provider method, as every operation that runs one makes it: the class's
// definition of the method with the in-parameters put into it (no instance is spawned
// from it), the target (the connection's core-service instance or an object's path) and
// the synchronous ExecMethod with the flags 0 and the connection's context. Each step
// logs its failure with the method's own line and returns the failing call's result;
// what the out-parameters mean is the caller's.
#include <windows.h>

#include <atlbase.h>
#include <comutil.h>
#include <wbemidl.h>

#include <functional>
#include <string>

class CAccesor;
class CAccesorCall;

namespace providermethod {

// A class whose definitions of its methods give their in-parameters.
struct Class {
  const wchar_t* pszName;
  const wchar_t* pszGetObjectLine;  // a failed fetch; a null class adds " -> NULL"
  bool bFetchWithContext;
};
// Sulan_NetService, fetched without the context.
extern const Class kCoreService;
// Sulan_PhysicalEthernetAdapter, fetched with it.
extern const Class kEthernetAdapter;

// What counts as a failed step: any result other than S_OK, the provider's positive
// status codes included, or only an error.
enum class Failing { kAnyOtherThanOK, kErrorsOnly };

struct Method {
  const wchar_t* pszName;
  // Without a class no definition is read and the method runs without in-parameters.
  const Class* pClass = nullptr;
  const wchar_t* pszGetMethodLine = nullptr;
  const wchar_t* pszExecMethodLine = nullptr;
  Failing eFailing;
  // Whether GetMethod also hands out the out-parameter definition and ExecMethod a call
  // result; both are released unread.
  bool bWithOutDefinitionAndCallResult = false;
};

// Puts the in-parameters into the method's definition (null when the method has none);
// its result is judged as a step's.
using InParameters = std::function<HRESULT(IWbemClassObject* pInParameters)>;

// A text in-parameter whose refusal shows in the provider's answer, so that the call
// goes on whatever the put gives, also without a definition.
InParameters TextInParameter(const wchar_t* pszName, const std::wstring& wsValue);

// The method run on the connection's core-service instance (its __PATH), looked up once
// the in-parameters are in place.
HRESULT ExecOnCoreService(CAccesor& cAccesor, const CAccesorCall& cCall, const Method& cMethod,
                          ATL::CComPtr<IWbemClassObject>& pOutParams, const InParameters& fnInParameters = {});

// The __PATH of the core-service instance, for a caller that needs it before the
// method's definition.
HRESULT GetCoreServicePath(CAccesor& cAccesor, const Method& cMethod, _bstr_t& bstrObjectPath);

// The method run on the object at the path.
HRESULT ExecOnObject(const CAccesorCall& cCall, const Method& cMethod, const _bstr_t& bstrObjectPath,
                     ATL::CComPtr<IWbemClassObject>& pOutParams, const InParameters& fnInParameters = {});

// The method run on an adapter's instance: E_FAIL for an empty path, before any call.
HRESULT ExecOnAdapter(CAccesor& cAccesor, const std::wstring& wsAdapterID, const Method& cMethod,
                      ATL::CComPtr<IWbemClassObject>& pOutParams, const InParameters& fnInParameters = {});

// An adapter method's ReturnValue, which must be present; its value is not looked at.
HRESULT ReadReturnValue(IWbemClassObject* pOutParams);

}  // namespace providermethod
