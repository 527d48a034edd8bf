#pragma once
// The work on a device's new property sheet once it is shown: a second sheet of the same
// device gives way to the first, and an adapter's sheet keeps one Advanced tab.
#include <windows.h>

#include <setupapi.h>

#include "qorstring.h"

// The title the module's own Advanced tab carries until it takes the system's.
inline constexpr wchar_t kModuleAdvancedTabTitle[] = L"Wendix Advanced";

// The thread of a sheet's opening. The parameter is the CDeviceSetCopy of the device
// (qor2tavoentry.h), which the thread takes over and deletes; 0.
DWORD WINAPI BringTaVoToForeground(LPVOID pDeviceSetCopy);
// When an older sheet of the device is open, the new one (a dialog of this process) is
// hidden and cancelled and the older one comes forward; *pbFound tells whether it was
// so. A VLAN's two sheets both stay. 0.
int FindAndSetFocusToDevPropsheet_IfOpened(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData, bool* pbFound);
// Waits up to a minute for an adapter's sheet and leaves it one Advanced tab.
void RemoveDefaultMicrosoftAdvancedTab(HDEVINFO hDevInfo, PSP_DEVINFO_DATA pDevInfoData);
// The module's Advanced tab takes the system's title and the system's tab goes. Only a
// sheet of this process is touched.
void RemoveWindowsAdvancedTab(HWND hSheet);
// The caption of the system's Advanced page, read from the network class installer's
// resources; empty when it cannot be had.
CQorString GetWindowsAdvancedTabString();
