#pragma once
// The journal of every installer SetupDiCallClassInstaller called, in call order, and
// of every reboot prompt.
#include <windows.h>
#include <setupapi.h>

#include <string>
#include <vector>

namespace winplat::setupapi {

// How the class installer the stand-in plays appears in the journal.
inline constexpr const wchar_t* kClassInstallerName = L"class installer";

struct InstallerCall {
  DI_FUNCTION function = 0;
  std::wstring device;     // the instance id; empty for a call without a device
  std::wstring installer;  // a co-installer's registry entry ("file.dll,Entry"), or kClassInstallerName
  bool postProcessing = false;
  DWORD installResult = NO_ERROR;  // what post-processing was told
  DWORD result = NO_ERROR;         // the installer's answer, or why it could not be loaded
  bool loaded = true;              // false: a co-installer that could not be loaded and was passed over
};

struct RebootPrompt {
  HWND owner = nullptr;
  bool accepted = false;
  INT result = 0;
};

void RecordInstallerCall(InstallerCall call);
std::vector<InstallerCall> InstallerCalls();
void ClearInstallerCalls();

void RecordRebootPrompt(RebootPrompt prompt);
std::vector<RebootPrompt> RebootPrompts();
// The answer the user gives the following prompts; no until a test says otherwise.
void SetRebootAnswer(bool accept);
bool RebootAnswer();

}  // namespace winplat::setupapi
