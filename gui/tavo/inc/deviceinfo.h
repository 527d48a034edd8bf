#pragma once
// The device of the installation call that made a page: the set and the device as the
// call gave them (the pointer, not a copy). Every page keeps one; it owns neither. And
// the kinds of device the pages serve, each with its identity.
#include <windows.h>

#include <setupapi.h>

#include <string>

#include "commonadapdeviceinfo.h"
#include "teamdeviceinfo.h"
#include "vlandeviceinfo.h"

// The kinds of device a page serves.
constexpr UINT DEVICE_KIND_ADAPTER = 0;
constexpr UINT DEVICE_KIND_TEAM = 1;
constexpr UINT DEVICE_KIND_VLAN = 2;

// The NetCfgInstanceID of the identity that a page of that kind serves (a page of any
// kind holds all three); another kind leaves wsNetCfgInstanceID as it was.
inline void GetNetCfgInstanceOfKind(UINT uDeviceKind, const CCommonAdapDeviceInfo& cAdapter,
                                    const CTeamDeviceInfo& cTeam, const CVLANDeviceInfo& cVLAN,
                                    std::wstring& wsNetCfgInstanceID) {
  switch (uDeviceKind) {
    case DEVICE_KIND_ADAPTER: cAdapter.GetNetCfgInstanceID(wsNetCfgInstanceID); break;
    case DEVICE_KIND_TEAM: wsNetCfgInstanceID = cTeam.m_szNetCfgInstanceID; break;
    case DEVICE_KIND_VLAN: cVLAN.GetVLANNetCfgInstanceID(wsNetCfgInstanceID); break;
    default: break;
  }
}

// The adapter's NetCfgInstanceID; empty without an adapter.
inline std::wstring NetCfgInstanceIDOf(const CCommonAdapDeviceInfo* pAdapter) {
  std::wstring wsId;
  if (pAdapter) pAdapter->GetNetCfgInstanceID(wsId);
  return wsId;
}

class CDeviceInfo {
 public:
  CDeviceInfo() = default;
  virtual ~CDeviceInfo() = default;
  CDeviceInfo(const CDeviceInfo&) = delete;
  CDeviceInfo& operator=(const CDeviceInfo&) = delete;

  void Set(HDEVINFO hDevInfoSet, PSP_DEVINFO_DATA pDevInfoData) {
    m_hDevInfoSet = hDevInfoSet;
    m_pDevInfoData = pDevInfoData;
  }

  HDEVINFO m_hDevInfoSet = nullptr;
  PSP_DEVINFO_DATA m_pDevInfoData = nullptr;
};
