#include "proppages.h"

// Adds no tab; answers so until the page building is built.
int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO, PSP_DEVINFO_DATA) { return 0; }

// Reads nothing; answers so until the page building is built.
bool Qor2TAVO::GetAdapterBasicInfo(CCommonAdapDeviceInfo*, CAccesor*) { return false; }
