#include "shell/devmgr.h"

#include <mutex>

#include "base/text.h"
#include "base/world.h"
#include "loader/builtin.h"
#include "setupapi/device_manager.h"
#include "shell/devmgr_command_line.h"

namespace winplat::shell {
namespace {

struct Journal {
  std::mutex lock;
  std::vector<RunDllCall> calls;
};

Journal& TheJournal() {
  static Journal* journal = new Journal;  // lives for the whole process
  return *journal;
}

const ResetHook resetJournal(ResetRank::Setup, [] {
  std::lock_guard guard(TheJournal().lock);
  TheJournal().calls.clear();
});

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
  std::lock_guard guard(TheJournal().lock);
  TheJournal().calls.push_back(std::move(call));
}

const struct Registration {
  Registration() {
    loader::RegisterBuiltinModule(
        L"devmgr.dll",
        {{"DeviceProperties_RunDLLW", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&DeviceProperties_RunDLLW))}});
  }
} registration;

}  // namespace

std::vector<RunDllCall> RunDllCalls() {
  std::lock_guard guard(TheJournal().lock);
  return TheJournal().calls;
}

}  // namespace winplat::shell
