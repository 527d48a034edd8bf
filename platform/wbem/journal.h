#pragma once
// The journal of the calls made at the interfaces, in call order, and the names under
// which a test arms failures for them (base/faults.h).
#include <windows.h>

#include <string>
#include <vector>

#include "wbem/provider.h"

namespace winplat::wbem {

struct JournalEntry {
  std::wstring operation;  // "ConnectServer", "GetObject", "ExecQuery", "ExecMethod", ...
  std::wstring target;     // the namespace, class, object path or query text
  std::wstring method;     // ExecMethod's method
  LONG flags = 0;
  std::wstring nspace;  // the connection's namespace
  std::wstring locale;  // the connection's locale
  NamedValues inParameters;  // ExecMethod's in-parameters, PutInstance's instance
  NamedValues context;       // the context's values at the call
  HRESULT result = S_OK;
  DWORD threadId = 0;
};

void Record(JournalEntry entry);
std::vector<JournalEntry> JournalEntries();
void ClearJournal();

// The result a test armed for this call of the operation: first for the operation with
// its detail (a method or class name, without regard to case), then for the operation.
std::optional<HRESULT> ArmedFailure(std::wstring_view operation, std::wstring_view detail);
std::string FailureName(std::wstring_view operation, std::wstring_view detail = {});

}  // namespace winplat::wbem
