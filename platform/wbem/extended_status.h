#pragma once
// The error object WMI leaves for a failed call: an __ExtendedStatus instance, handed out
// through the thread's IErrorInfo (GetErrorInfo), which gives IWbemClassObject on request.
#include <wbemcli.h>

#include <string>

namespace winplat::wbem {

// Sets the thread's error object for a call that failed with the status; without a
// description there is nothing to add, and the error object is cleared.
void SetExtendedStatus(HRESULT status, const std::wstring& operation, const std::wstring& parameterInfo,
                       const std::wstring& description);

}  // namespace winplat::wbem
