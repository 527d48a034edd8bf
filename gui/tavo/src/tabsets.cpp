#include "tabsets.h"

// No tab is added and the data is never full; answers so until the tab sets are built.
bool createAdapterPropPages(HDEVINFO, PSP_DEVINFO_DATA, SP_ADDPROPERTYPAGE_DATA*, CCommonAdapDeviceInfo*) {
  return true;
}

bool createTeamVLANBootAgentPagesforAdpts(HDEVINFO, PSP_DEVINFO_DATA, SP_ADDPROPERTYPAGE_DATA*,
                                          CCommonAdapDeviceInfo*, CCommonVLANDeviceInfo*, CAccesor*) {
  return true;
}

bool createTeamPropPages(SP_ADDPROPERTYPAGE_DATA*, HDEVINFO, PSP_DEVINFO_DATA, const std::wstring&, const wchar_t*,
                         CCommonVLANDeviceInfo*, CAccesor*) {
  return true;
}

bool createVLANPropPages(HDEVINFO, PSP_DEVINFO_DATA, SP_ADDPROPERTYPAGE_DATA*, CVLANDeviceInfo*, const wchar_t*,
                         std::wstring, CAccesor*, DWORD) {
  return true;
}
