#include "devicekinds.h"

// Every device may get tabs; answers so until the device tests are built.
BOOL IsDeviceGuiSupported(HDEVINFO, PSP_DEVINFO_DATA) { return TRUE; }
