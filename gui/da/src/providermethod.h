#pragma once
// The call of one provider method, as every operation that runs one makes it: the class's
// definition of the method with the in-parameters put into it (no instance is spawned
// from it), the target (the connection's core-service instance or an object's path) and
// the synchronous ExecMethod with the flags 0 and the connection's context. Each step
// logs its failure with the method's own line and returns the failing call's result;
// what the out-parameters mean is the caller's, except for a validation, whose answer is
// always the warnings it hands out.
#include <windows.h>

#include <atlbase.h>
#include <comutil.h>
#include <wbemidl.h>

#include <functional>
#include <string>
#include <vector>

#include "warningpartition.h"

class CAccesor;
class CAccesorCall;

namespace providermethod {

// A class whose definitions of its methods give their in-parameters.
struct Class {
  const wchar_t* pszName;
  // A failed fetch; a null class adds " -> NULL". Without a line of its own both log
  // "GetObject -> " and the name.
  const wchar_t* pszGetObjectLine;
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
  // Without lines of their own: "GetMethod -> <class>, <method>" and
  // "ExecMethod -> <target>, <method>".
  const wchar_t* pszGetMethodLine = nullptr;
  const wchar_t* pszExecMethodLine = nullptr;
  Failing eFailing;
  // Whether GetMethod also hands out the out-parameter definition and ExecMethod a call
  // result; both are released unread.
  bool bWithOutDefinitionAndCallResult = false;
  // Printed once the class is fetched (before it is looked at) and once the definition
  // is at hand.
  const wchar_t* pszClassFetchedLine = nullptr;
  const wchar_t* pszDefinitionReadLine = nullptr;
  // A method that cannot run without in-parameters: a missing definition fails with
  // WBEM_E_FAILED after the GetMethod line.
  bool bNeedsDefinition = false;
  // Otherwise a failed ExecMethod is logged and the call goes on with whatever
  // out-parameters it left.
  bool bFailedExecEnds = true;
};

// Puts the in-parameters into the method's definition (null when the method has none);
// its result is judged as a step's.
using InParameters = std::function<HRESULT(IWbemClassObject* pInParameters)>;

// A text in-parameter whose refusal shows in the provider's answer, so that the call
// goes on whatever the put gives, also without a definition.
InParameters TextInParameter(const wchar_t* pszName, const std::wstring& wsValue);

// A checked in-parameter: a put that fails as eFailing says is logged with the line
// ("Put -> " and the name without one) and its result returned; else S_OK.
HRESULT PutInParameter(IWbemClassObject* pInParameters, const wchar_t* pszName, VARIANT& vValue,
                       const wchar_t* pszFailureLine = nullptr, Failing eFailing = Failing::kAnyOtherThanOK);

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

// A provider check of a change, whose answer is the warnings of its out-parameter
// WarningMessages; the method's own return value is not read.
struct Validation {
  Method cMethod;
  const wchar_t* pszReadFailureLine;
  // An answer without out-parameters fails with WBEM_E_FAILED.
  bool bNeedsOutParams = false;
  // The reader's own success code instead of S_OK.
  bool bReturnsReaderResult = false;
};

// The validation run on the object at the path, its warnings appended to the list.
HRESULT ExecValidation(const CAccesorCall& cCall, const Validation& cValidation, const std::wstring& wsTarget,
                       std::vector<WarningMessage>& vWarnings, const InParameters& fnInParameters);

// An adapter method's ReturnValue, which must be present; its value is not looked at.
HRESULT ReadReturnValue(IWbemClassObject* pOutParams);

}  // namespace providermethod
