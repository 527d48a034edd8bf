#include "shell/devmgr.h"

#include "base/text.h"
#include "loader/builtin.h"
#include "setupapi/device_manager.h"
#include "setupapi/recorded_list.h"
#include "shell/devmgr_command_line.h"

namespace winplat::shell {
namespace {

setupapi::RecordedList<RunDllCall>& Calls() {
  static auto* calls = new setupapi::RecordedList<RunDllCall>(ResetRank::Setup);  // lives for the whole process
  return *calls;
}

bool IsLocalMachine(std::wstring_view machine) {
  if (machine.starts_with(L"\\\\")) machine.remove_prefix(2);
  if (machine.empty()) return true;
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) && text::EqualsNoCase(machine, name);
}

// The rundll32 entry: no result; whatever goes wrong, devmgr shows it to the user.
void WINAPI DeviceProperties_RunDLLW(HWND hwndStub, HINSTANCE hAppInstance, LPCWSTR lpCmdLine, int nCmdShow) {
  RunDllCall call;
  call.owner = hwndStub;
  call.instance = hAppInstance;
  call.commandLine = lpCmdLine ? lpCmdLine : L"";
  call.showCommand = nCmdShow;
  if (auto command = ParseDevicePropertiesCommand(call.commandLine)) {
    call.machine = command->machine;
    call.deviceId = command->deviceId;
    if (IsLocalMachine(call.machine))
      call.opened = setupapi::OpenDeviceProperties(call.deviceId, hwndStub, nullptr) == NO_ERROR;
  }
  Calls().Add(std::move(call));
}

const struct Registration {
  Registration() {
    loader::RegisterBuiltinModule(
        L"devmgr.dll",
        {{"DeviceProperties_RunDLLW", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&DeviceProperties_RunDLLW))}});
  }
} registration;

}  // namespace

std::vector<RunDllCall> RunDllCalls() { return Calls().All(); }

}  // namespace winplat::shell
