#include "wmi_session.h"

#include <sim/machine.h>

namespace qorhost {
namespace {

// What the thread's error object says of the last failed call: its __ExtendedStatus's
// Description, else the error object's own.
std::wstring ErrorDescription() {
  ATL::CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK || !info) return L"";
  ATL::CComQIPtr<IWbemClassObject> status(info);
  ATL::CComVariant description;
  if (status && SUCCEEDED(status->Get(L"Description", 0, &description, nullptr, nullptr)) &&
      description.vt == VT_BSTR && description.bstrVal)
    return description.bstrVal;
  ATL::CComBSTR text;
  return SUCCEEDED(info->GetDescription(&text)) && text ? std::wstring(text.m_str) : L"";
}

}  // namespace

HRESULT WmiSession::Connect() {
  ATL::CComPtr<IWbemLocator> locator;
  HRESULT hr = locator.CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER);
  if (FAILED(hr)) return hr;
  m_namespace = sim::ProviderNamespace();
  ATL::CComBSTR resource((L"\\\\.\\" + m_namespace).c_str());
  hr = locator->ConnectServer(resource, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &m_services);
  if (FAILED(hr)) return hr;
  return CoSetProxyBlanket(m_services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
}

HRESULT WmiSession::Query(const std::wstring& wql, std::vector<ATL::CComPtr<IWbemClassObject>>& objects,
                          std::wstring* description) {
  ATL::CComPtr<IEnumWbemClassObject> enumerator;
  HRESULT hr = m_services->ExecQuery(ATL::CComBSTR(L"WQL"), ATL::CComBSTR(wql.c_str()),
                                     WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, &enumerator);
  if (FAILED(hr)) {
    std::wstring text = ErrorDescription();
    if (description) *description = std::move(text);
    return hr;
  }
  while (true) {
    ATL::CComPtr<IWbemClassObject> object;
    ULONG returned = 0;
    hr = enumerator->Next(WBEM_INFINITE, 1, &object, &returned);
    if (hr != WBEM_S_NO_ERROR) return hr == WBEM_S_FALSE ? S_OK : hr;
    objects.push_back(object);
  }
}

}  // namespace qorhost
