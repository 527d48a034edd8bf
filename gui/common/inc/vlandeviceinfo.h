#pragma once
// The identity of one VLAN device beside that of its parent: the VLAN's provider object
// path and its network-configuration GUID.
#include <windows.h>

#include <string>

#include "commonvlandeviceinfo.h"
#include "qorstring.h"

class CVLANDeviceInfo : public CCommonVLANDeviceInfo {
 public:
  CVLANDeviceInfo();
  CVLANDeviceInfo(const CVLANDeviceInfo& cSource);
  ~CVLANDeviceInfo() override;
  // Every text of the source, the parent's included.
  CVLANDeviceInfo& operator=(const CVLANDeviceInfo& cSource);

  void GetVLANNetCfgInstanceID(std::wstring& wsNetCfgInstanceID) const;
  void GetVLANUniqueID(std::wstring& wsUniqueID) const;
  // A null GUID keeps the one held; a GUID that does not fit leaves none.
  void SetVLANDeviceInfo(const wchar_t* pszVLANNetCfgInstanceID, const std::wstring& wsVLANUniqueID);

  CQorString m_sVLANUniqueID;
  wchar_t m_szVLANNetCfgInstanceID[kNetCfgInstanceIDCapacity];
};
