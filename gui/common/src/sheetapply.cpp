#include "sheetapply.h"

#include <atlbase.h>
#include <prsht.h>

#include "qordebug.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\sheetapply.cpp";

constexpr DWORD kSheetPollMs = 100;
constexpr ULONGLONG kSheetWaitLimitMs = 20 * 1000;

void EnableShutdownPrivilege() {
  HANDLE hOpened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hOpened)) return;
  ATL::CHandle hToken(hOpened);
  TOKEN_PRIVILEGES cPrivileges{};
  cPrivileges.PrivilegeCount = 1;
  cPrivileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &cPrivileges.Privileges[0].Luid);
  AdjustTokenPrivileges(hToken, FALSE, &cPrivileges, 0, nullptr, nullptr);
}

}  // namespace

void ApplyTaVoSettings(HWND hSheet, bool bPressOk) {
  CQorFunctionTrace cTrace(L"ApplyTaVoSettings");
  if (!IsWindow(hSheet)) gTAVODebug.Print(L"ApplyTaVoSettings: the sheet is no window");
  if (bPressOk) SendMessageW(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  ATL::CHandle hThread(CreateThread(nullptr, 0, WaitForTaVoThread, hSheet, 0, nullptr));
  if (!hThread)
    gTAVODebug.Error(kSourceFile, __LINE__, L"CreateThread for WaitForTaVoThread FAILED: %u", GetLastError());
}

DWORD WINAPI WaitForTaVoThread(LPVOID pSheet) {
  HWND hSheet = static_cast<HWND>(pSheet);
  const ULONGLONG ullStart = GetTickCount64();
  bool bGone = false;
  for (;;) {
    if (!IsWindow(hSheet)) {
      bGone = true;
      break;
    }
    Sleep(kSheetPollMs);
    if (GetTickCount64() - ullStart > kSheetWaitLimitMs) break;
  }
  if (!bGone) gTAVODebug.Print(L"WaitForTaVoThread: the sheet did not go away in 20 s; the machine restarts anyway");
  RestartMachine();
  return 0;
}

void RestartMachine() {
  CQorFunctionTrace cTrace(L"RestartMachine");
  EnableShutdownPrivilege();
  ExitWindowsEx(EWX_REBOOT, 0);
}
