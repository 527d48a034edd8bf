#include "proppages.h"

// Adds no tab; answers so until the page building is built.
int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO, PSP_DEVINFO_DATA) { return 0; }

// The path stays as it was; answers so until the page building is built.
void Qor2TAVO::GetAdapterID(const wchar_t*, std::wstring&, CAccesor*) {}
