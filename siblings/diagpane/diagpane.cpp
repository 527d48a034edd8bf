// DiagPane: adapter diagnostics. No test runs on any adapter unless a test scripts the
// adapter under test (ReturnTAVOAdapID's text).
#include "sibling_call.h"
#include "sibling_export.h"
#include "siblings/exports.h"

namespace {

constexpr const wchar_t* kLibrary = sim::siblings::kDiagPane;

// The library's own module, whose resources the diagnostics dialog uses.
HINSTANCE gInstance = nullptr;

}  // namespace

SIBLING_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) gInstance = instance;
  return TRUE;
}

SIBLING_EXPORT void ChangeTestState(bool run) {
  siblings::SiblingCall call(kLibrary, "ChangeTestState");
  call.Flag(run).Answer();
}

SIBLING_EXPORT void ReturnTAVOAdapID(std::wstring& adapterId) {
  siblings::SiblingCall call(kLibrary, "ReturnTAVOAdapID");
  adapterId = call.TextOr(L"");
  call.Answer(true, {{L"adapterId", adapterId}});
}

SIBLING_EXPORT bool LoadDiagResource(HINSTANCE* resource) {
  siblings::SiblingCall call(kLibrary, "LoadDiagResource");
  call.Pointer(resource);
  bool loaded = call.ResultOr(true);
  if (resource) *resource = loaded ? gInstance : nullptr;
  return call.Answer(loaded, {{L"resource", siblings::PointerText(resource ? *resource : nullptr)}});
}

SIBLING_EXPORT void RunDiagnosticsService(CCommonAdapDeviceInfo* adapter, HWND owner) {
  siblings::SiblingCall call(kLibrary, "RunDiagnosticsService");
  std::wstring netCfgInstanceId;
  if (adapter) adapter->GetNetCfgInstanceID(netCfgInstanceId);
  call.Text(adapter ? netCfgInstanceId.c_str() : nullptr).Pointer(owner).Answer();
}

SIBLING_EXPORT void FreeDiagResource(HINSTANCE resource) {
  siblings::SiblingCall call(kLibrary, "FreeDiagResource");
  call.Pointer(resource).Answer();
}
