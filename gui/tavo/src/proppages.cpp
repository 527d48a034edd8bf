#include "proppages.h"

#include "accesor.h"
#include "commonadapdeviceinfo.h"

// Adds no tab; answers so until the page building is built.
int TAVO_DIF_ADDPROPERTYPAGE_ADVANCED_Handler(HDEVINFO, PSP_DEVINFO_DATA) { return 0; }

// Plain forwards to the provider, without the page builder's logging, until its
// provider wrappers are built.
void Qor2TAVO::GetAdapterID(const wchar_t* pszNetCfgInstanceID, std::wstring& wsAdapterID, CAccesor* pAccesor) {
  if (pszNetCfgInstanceID && pAccesor) CAccesor::GetAdapterID(pszNetCfgInstanceID, wsAdapterID);
}

bool Qor2TAVO::GetAdapterBasicInfo(CCommonAdapDeviceInfo* pAdapter, CAccesor* pAccesor) {
  return pAdapter && pAccesor &&
         pAccesor->GetAdapterBasicInfo(pAdapter->m_sAdapUniqueID, pAdapter->m_AdapterBasicInfo) == S_OK;
}
