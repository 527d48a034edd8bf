#include "devicekinds.h"

// Every device may get tabs; answers so until the device tests are built.
BOOL IsDeviceGuiSupported(HDEVINFO, PSP_DEVINFO_DATA) { return TRUE; }

// No device is a physical adapter; answers so until the device tests are built.
bool IsThisAdapterDevice(HDEVINFO, PSP_DEVINFO_DATA) { return false; }

// No adapter is teamed; answers so until the device tests are built.
bool IsThisDeviceTeamed(CQorString) { return false; }
