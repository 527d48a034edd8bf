#include <sim/setupapi.h>

#include "setupapi/device_sets.h"
#include "setupapi/installer_journal.h"
#include "setupapi/machine_devices.h"

namespace sim::setupapi {

namespace area = winplat::setupapi;

DeviceStatus StatusOf(const std::wstring& instanceId) {
  DeviceStatus status;
  std::optional<area::MachineDevice> device = area::FindMachineDevice(instanceId);
  if (!device) return status;
  status.exists = true;
  status.present = area::IsPresent(device->instanceId);
  status.disabled = area::IsDisabled(device->instanceId);
  status.problem = status.disabled ? area::kProblemDisabled : 0;
  return status;
}

void SetPresent(const std::wstring& instanceId, bool present) { area::SetPresent(instanceId, present); }

std::vector<InstallerCall> InstallerCalls() {
  std::vector<InstallerCall> calls;
  for (const area::InstallerCall& call : area::InstallerCalls())
    calls.push_back({call.function, call.device, call.installer, call.postProcessing, call.installResult, call.result,
                     call.loaded});
  return calls;
}

void ClearInstallerCalls() { area::ClearInstallerCalls(); }

void AnswerRebootPrompts(bool restart) { area::SetRebootAnswer(restart); }

std::vector<RebootPrompt> RebootPrompts() {
  std::vector<RebootPrompt> prompts;
  for (const area::RebootPrompt& prompt : area::RebootPrompts())
    prompts.push_back({prompt.owner, prompt.accepted, prompt.result});
  return prompts;
}

size_t OpenDeviceInfoSets() {
  std::lock_guard guard(area::SetsLock());
  return area::OpenSetCount();
}

}  // namespace sim::setupapi
