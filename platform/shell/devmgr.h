#pragma once
// devmgr.dll as a library of the system folder: DeviceProperties_RunDLLW opens the
// property sheet of the device its command line names, through Device Manager.
#include <windows.h>

#include <string>
#include <vector>

namespace winplat::shell {

// One call of DeviceProperties_RunDLLW as it was made, with what devmgr made of it.
struct RunDllCall {
  HWND owner = nullptr;
  HINSTANCE instance = nullptr;
  std::wstring commandLine;
  int showCommand = 0;
  std::wstring machine;
  std::wstring deviceId;
  bool opened = false;  // the sheet of a device of this machine was shown
};

std::vector<RunDllCall> RunDllCalls();

}  // namespace winplat::shell
