// SetupPromptReboot: the user is asked whether to restart now. The stand-in answers as
// the test scripted and records the prompt; it never restarts anything.
#include <windows.h>
#include <setupapi.h>

#include "base/last_error.h"
#include "setupapi/installer_journal.h"

using namespace winplat;
using namespace winplat::setupapi;

INT WINAPI SetupPromptReboot(HSPFILEQ FileQueue, HWND Owner, BOOL ScanOnly) {
  if (FailedByTest("SetupPromptReboot")) return -1;
  // No file queue is ever opened here, so a queue can only be a bad handle; scanning
  // needs one.
  if (FileQueue) return Fail(ERROR_INVALID_HANDLE, -1);
  if (ScanOnly) return Fail(ERROR_INVALID_PARAMETER, -1);
  // Without a queue a restart is always called for.
  bool accepted = RebootAnswer();
  INT result = SPFILEQ_REBOOT_RECOMMENDED | (accepted ? SPFILEQ_REBOOT_IN_PROGRESS : 0);
  RecordRebootPrompt({Owner, accepted, result});
  return result;
}
