#pragma once
// Restarting the machine at once after a tab's change that needs it: the whole property
// sheet is applied and closed first, then Windows is restarted.
#include <windows.h>

// (the property sheet, the parent of the calling tab; whether to press its OK button
// first, so that every tab saves its changes and the sheet closes). A thread then waits
// for the sheet to go and restarts the machine.
void ApplyTaVoSettings(HWND hSheet, bool bPressOk);
// Thread routine; its argument is the sheet window. Waits up to 20 s for the window to
// disappear, then restarts the machine whether it did or not. 0.
DWORD WINAPI WaitForTaVoThread(LPVOID pSheet);
// A normal restart (applications are not forced closed) with the shutdown privilege
// enabled for it; a refused privilege or restart is not reported.
void RestartMachine();
