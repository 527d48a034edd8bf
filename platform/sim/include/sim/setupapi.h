#pragma once
// Device installation for tests: the machine's devices as SetupAPI sees them, the
// journal of the installers SetupDiCallClassInstaller called, and the reboot prompts.
// Devices are named by their instance ids ("PCI\VEN_...\4&...").
#include <windows.h>
#include <setupapi.h>

#include <string>
#include <vector>

namespace sim::setupapi {

struct DeviceStatus {
  bool exists = false;   // the machine has the device (its instance key)
  bool present = false;  // its hardware is there (DIGCF_PRESENT lists it)
  bool disabled = false;
  DWORD problem = 0;  // the device node's problem code: CM_PROB_DISABLED (22) when disabled
};

DeviceStatus StatusOf(const std::wstring& instanceId);
// A device is present from the start; one made absent is the phantom of hardware that
// was taken out.
void SetPresent(const std::wstring& instanceId, bool present);

// Every call of an installer, in call order. The class installer is played by the
// stand-in and named kClassInstaller; it disables, enables or removes the device.
inline constexpr const wchar_t* kClassInstaller = L"class installer";

struct InstallerCall {
  DI_FUNCTION function = 0;
  std::wstring device;     // empty for a call without a device
  std::wstring installer;  // a co-installer's registry entry ("file.dll,Entry"), or kClassInstaller
  bool postProcessing = false;
  DWORD installResult = NO_ERROR;  // what post-processing was told
  DWORD result = NO_ERROR;         // the answer; for a co-installer that was not loaded, the loader's error
  bool loaded = true;              // false: the co-installer could not be loaded and was passed over
};

std::vector<InstallerCall> InstallerCalls();
void ClearInstallerCalls();

// SetupPromptReboot asks the user; the stand-in gives the scripted answer (no until a
// test says otherwise) and never restarts anything.
struct RebootPrompt {
  HWND owner = nullptr;
  bool accepted = false;
  INT result = 0;
};

void AnswerRebootPrompts(bool restart);
std::vector<RebootPrompt> RebootPrompts();

// Device information sets not destroyed yet (also reported by sim::LiveObjects()).
size_t OpenDeviceInfoSets();

}  // namespace sim::setupapi
