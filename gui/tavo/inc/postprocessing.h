#pragma once
// The work on a device's new property sheet once it is shown: a second sheet of the same
// device gives way to the first, and an adapter's sheet keeps one Advanced tab.
#include <windows.h>

// The thread of a sheet's opening. The parameter is the CDeviceSetCopy of the device
// (qor2tavoentry.h), which the thread takes over and deletes; 0.
DWORD WINAPI BringTaVoToForeground(LPVOID pDeviceSetCopy);
