#pragma once
// The journal of security blankets set on proxies, in call order.
#include <windows.h>

#include <vector>

#include "com/object.h"

namespace winplat::com {

struct BlanketCall {
  IUnknown* proxy;
  DWORD threadId;
  ProxyBlanket blanket;
  bool authInfo;  // an identity was passed
  HRESULT result;
};

std::vector<BlanketCall> BlanketJournal();

// Clears the journal and lets CoInitializeSecurity be called again (the world's reset).
void ResetSecurity();

}  // namespace winplat::com
