#pragma once
// IWbemCallResult of a call that has already ended: its status, and the object or the
// path it gave.
#include <wbemcli.h>

#include <optional>
#include <string>

#include "wbem/repository.h"

namespace winplat::wbem {

struct CallOutcome {
  HRESULT status = WBEM_S_NO_ERROR;
  ObjectPtr object;                   // GetObject's object, ExecMethod's out-parameters
  std::optional<std::wstring> path;   // PutInstance's path of the instance
};

// A new call result with one reference for the caller.
IWbemCallResult* NewCallResult(CallOutcome outcome);

}  // namespace winplat::wbem
