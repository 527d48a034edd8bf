#include "proppages.h"

// Adds no tab; answers so until the page building is built.
int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO, PSP_DEVINFO_DATA) { return 0; }

// These answer so until the page builder's provider wrappers are built.
void Qor2TAVO::GetAdapterID(const wchar_t*, std::wstring&, CAccesor*) {}

bool Qor2TAVO::GetAdapterBasicInfo(CCommonAdapDeviceInfo*, CAccesor*) { return false; }
