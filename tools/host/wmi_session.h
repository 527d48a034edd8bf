#pragma once
// One connection to the maker's provider, made as a client on the machine makes it: the
// WMI locator, the namespace the registry names, the proxy's security blanket.
#include <atlbase.h>
#include <wbemidl.h>
#include <windows.h>

#include <string>
#include <vector>

namespace qorhost {

class WmiSession {
 public:
  HRESULT Connect();
  const std::wstring& Namespace() const { return m_namespace; }

  // Every instance the query gives, read one at a time to the end. A failed query's
  // description, when WMI gives one, is its error object's (__ExtendedStatus).
  HRESULT Query(const std::wstring& wql, std::vector<ATL::CComPtr<IWbemClassObject>>& objects,
                std::wstring* description = nullptr);

 private:
  ATL::CComPtr<IWbemServices> m_services;
  std::wstring m_namespace;
};

}  // namespace qorhost
