#pragma once
// IWbemServices of one connection: the namespace it was connected to and its locale.
// Every call answers at once: a call made with WBEM_FLAG_RETURN_IMMEDIATELY returns
// WBEM_S_NO_ERROR and leaves its status to IWbemCallResult, an enumeration's objects
// are all there when the call returns (a failing query fails ExecQuery itself).
// Asynchronous calls, class changes, notification queries and OpenNamespace are not
// modelled (WBEM_E_NOT_SUPPORTED), nor the empty class GetObject gives for an empty path.
#include <wbemcli.h>

#include <string>

namespace winplat::wbem {

// A new connection with one reference for the caller.
IWbemServices* NewServices(std::wstring nspace, std::wstring locale);

}  // namespace winplat::wbem
