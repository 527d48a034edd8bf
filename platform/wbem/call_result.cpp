#include "wbem/call_result.h"

#include "com/object.h"
#include "wbem/class_object.h"

namespace winplat::wbem {
namespace {

bool ValidTimeout(LONG timeout) { return timeout >= 0 || timeout == WBEM_INFINITE; }

class CallResult : public com::Implements<IWbemCallResult> {
 public:
  explicit CallResult(CallOutcome outcome) : m_outcome(std::move(outcome)) {}

  STDMETHODIMP GetResultObject(LONG lTimeout, IWbemClassObject** ppResultObject) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!ppResultObject || !ValidTimeout(lTimeout)) return WBEM_E_INVALID_PARAMETER;
    *ppResultObject = nullptr;
    if (FAILED(m_outcome.status)) return m_outcome.status;
    if (!m_outcome.object) return WBEM_E_NOT_FOUND;
    *ppResultObject = WrapObject(CopyObject(*m_outcome.object));
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP GetResultString(LONG lTimeout, BSTR* pstrResultString) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!pstrResultString || !ValidTimeout(lTimeout)) return WBEM_E_INVALID_PARAMETER;
    *pstrResultString = nullptr;
    if (FAILED(m_outcome.status)) return m_outcome.status;
    if (!m_outcome.path) return WBEM_E_INVALID_OPERATION;
    *pstrResultString = SysAllocString(m_outcome.path->c_str());
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP GetResultServices(LONG lTimeout, IWbemServices** ppServices) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!ppServices || !ValidTimeout(lTimeout)) return WBEM_E_INVALID_PARAMETER;
    *ppServices = nullptr;
    return WBEM_E_INVALID_OPERATION;
  }

  STDMETHODIMP GetCallStatus(LONG lTimeout, LONG* plStatus) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!plStatus || !ValidTimeout(lTimeout)) return WBEM_E_INVALID_PARAMETER;
    *plStatus = m_outcome.status;
    return WBEM_S_NO_ERROR;
  }

 private:
  const CallOutcome m_outcome;
};

}  // namespace

IWbemCallResult* NewCallResult(CallOutcome outcome) { return new CallResult(std::move(outcome)); }

}  // namespace winplat::wbem
