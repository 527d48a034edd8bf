#include "shell/devmgr.h"

#include <sim/devmgr.h>

#include <stdexcept>

#include "base/text.h"
#include "setupapi/device_manager.h"
#include "setupapi/machine_devices.h"

namespace sim::devmgr {
namespace {

namespace area = winplat::setupapi;

Sheet FromArea(const area::DeviceSheet& shown) {
  Sheet sheet{shown.device, shown.title, shown.owner, {}, shown.pagesResult, shown.restartDue};
  for (const area::SheetPage& page : shown.pages) sheet.pages.push_back({page.title, page.handle, page.system});
  return sheet;
}

const std::wstring& Existing(const std::wstring& instanceId) {
  if (!area::FindMachineDevice(instanceId))
    throw std::runtime_error("the machine has no device " + winplat::text::WideToUtf8(instanceId));
  return instanceId;
}

Change FromArea(area::DeviceChange change) { return {change.result, change.restartDue}; }

}  // namespace

Sheet OpenProperties(const std::wstring& instanceId, HWND owner) {
  area::DeviceSheet shown;
  area::OpenDeviceProperties(Existing(instanceId), owner, &shown);
  return FromArea(shown);
}

Change Disable(const std::wstring& instanceId, HWND owner) {
  return FromArea(area::ChangeDeviceState(Existing(instanceId), DICS_DISABLE, owner));
}

Change Enable(const std::wstring& instanceId, HWND owner) {
  return FromArea(area::ChangeDeviceState(Existing(instanceId), DICS_ENABLE, owner));
}

Change Remove(const std::wstring& instanceId, HWND owner) {
  return FromArea(area::RemoveDevice(Existing(instanceId), owner));
}

std::vector<Sheet> Sheets() {
  std::vector<Sheet> sheets;
  for (const area::DeviceSheet& shown : area::ShownSheets()) sheets.push_back(FromArea(shown));
  return sheets;
}

std::vector<RunDllCall> RunDllCalls() {
  std::vector<RunDllCall> calls;
  for (const winplat::shell::RunDllCall& call : winplat::shell::RunDllCalls())
    calls.push_back(
        {call.owner, call.instance, call.commandLine, call.showCommand, call.machine, call.deviceId, call.opened});
  return calls;
}

}  // namespace sim::devmgr
