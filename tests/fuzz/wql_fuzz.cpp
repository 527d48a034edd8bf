// WQL queries against a small repository: parsed, checked against its classes and run.
#include <sim/sim.h>
#include <sim/wbem.h>

#include <cstdlib>
#include <mutex>

#include "fuzz_support.h"
#include "wbem/repository.h"
#include "wbem/wql_eval.h"

namespace {

// Runs the input as a WQL query against one small repository. The classes and instances are loaded
// once, before the first input, and each input then queries the same namespace. Adapter {B} sets
// only its key and caption, so queries also meet properties without a value.
constexpr wchar_t kRepository[] = LR"mof(
#pragma namespace("\\\\.\\ROOT\\Fuzz")
class Fuzz_Adapter { [key] string DeviceID; string Caption; uint32 Speed; boolean Enabled; real64 Level; sint32 Codes[]; };
class Fuzz_Team { [key] string Name; };
[Association] class Fuzz_Member { [key] Fuzz_Team ref GroupComponent; [key] Fuzz_Adapter ref PartComponent; };
instance of Fuzz_Adapter { DeviceID = "{A}"; Caption = "one"; Speed = 1000; Enabled = TRUE; Level = 2.5; Codes = {1, 2}; };
instance of Fuzz_Adapter { DeviceID = "{B}"; Caption = "two"; };
instance of Fuzz_Team { Name = "T"; };
instance of Fuzz_Member { GroupComponent = "Fuzz_Team.Name=\"T\""; PartComponent = "Fuzz_Adapter.DeviceID=\"{A}\""; };
)mof";

}  // namespace

// Aborts when the text does not load, since each later run dereferences the namespace it expects
// to find.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sim::Reset();
  if (!sim::wbem::LoadMofText(kRepository, "fuzz-repository.mof")) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace wbem = winplat::wbem;
  // Declared before found, so the lock is released only after the found objects are gone.
  std::lock_guard guard(wbem::RepositoryLock());
  wbem::Namespace* ns = wbem::FindNamespace(L"ROOT\\Fuzz");
  std::vector<wbem::ObjectRef> found;
  std::wstring problem;
  wbem::ExecuteQuery(*ns, wbem::CallContext{L"ExecQuery", 0, L"", {}}, qorfuzz::WideText(data, size), found, &problem);
  return 0;
}
