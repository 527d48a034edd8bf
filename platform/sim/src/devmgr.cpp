#include "shell/devmgr.h"

#include <sim/devmgr.h>

#include <prsht.h>

#include <stdexcept>
#include <string>

#include "base/text.h"
#include "setupapi/device_manager.h"
#include "setupapi/machine_devices.h"

namespace sim::devmgr {
namespace {

namespace area = winplat::setupapi;

Sheet FromArea(const area::DeviceSheet& shown) {
  Sheet sheet{shown.device, shown.title, shown.owner, {}, shown.pagesResult, shown.result, shown.restartDue};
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

struct OpenSheet::Impl {
  std::unique_ptr<area::OpenedSheet> opened;
};

OpenSheet::OpenSheet(const std::wstring& instanceId, HWND owner) : impl_(std::make_unique<Impl>()) {
  DWORD error = area::OpenDeviceSheet(Existing(instanceId), owner, &impl_->opened);
  if (error != NO_ERROR)
    throw std::runtime_error("the sheet of " + winplat::text::WideToUtf8(instanceId) + " cannot be opened: error " +
                             std::to_string(error));
}

OpenSheet::~OpenSheet() = default;

HWND OpenSheet::Window() const { return impl_->opened->Window(); }
Sheet OpenSheet::Record() const { return FromArea(impl_->opened->Sheet()); }
void OpenSheet::Pump() { impl_->opened->Pump(); }
bool OpenSheet::Closed() const { return impl_->opened->Closed(); }
bool OpenSheet::RestartDue() const { return impl_->opened->RestartDue(); }
Sheet OpenSheet::Finish() { return FromArea(impl_->opened->Finish()); }

Sheet OpenProperties(const std::wstring& instanceId, HWND owner) {
  OpenSheet sheet(instanceId, owner);
  if (sheet.Window()) SendMessageW(sheet.Window(), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  return sheet.Finish();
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
