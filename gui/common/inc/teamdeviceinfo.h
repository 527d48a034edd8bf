#pragma once
// The identity of a team device: its network-configuration GUID and its provider object
// path. The page host fills it for team devices only.
#include <windows.h>

#include "qorstring.h"

class CTeamDeviceInfo {
 public:
  static constexpr size_t kNetCfgInstanceIDCapacity = 260;

  CTeamDeviceInfo();
  ~CTeamDeviceInfo();
  CTeamDeviceInfo(const CTeamDeviceInfo&) = default;
  CTeamDeviceInfo& operator=(const CTeamDeviceInfo&) = default;

  wchar_t m_szNetCfgInstanceID[kNetCfgInstanceIDCapacity];
  CQorString m_sTeamUniqueID;
};
