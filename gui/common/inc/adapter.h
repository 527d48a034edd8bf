#pragma once
// What the system knows of one physical adapter: its identity texts, its capability
// flags, its live state and two optional lists. A record owns every block it points
// to, and copies of it are deep, so each record frees only what it holds. The member
// order is shared with the sibling libraries.
#include <windows.h>

#include "qorpointerarray.h"
#include "qorstring.h"
#include "setting.h"

// One flag per capability code of the provider; all clear when created.
struct AdapterCapabilities {
  bool C_ETHERNET_ADAPTER_CAPABILITY_IDENTIFY = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_DIAGNOSTICS = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_BOOT_AGENT = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_46 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_POWER_MGMT = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_WAKE_ON_LAN = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_SERVER_ADAPTER = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_4 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_5 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_12 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_10 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_9 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_8 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_68 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10_100_A = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10_100_B = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_SPEED_GIGABIT = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10G = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_75 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_VIRTUAL_VLAN = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_39 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_57 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_60 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_BRAMOX_ADAPTER = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_54 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_55 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_56 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_61 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_62 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_ISCSI = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_DCB = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_FCOE = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_70 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_CODE_71 = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_NPAR = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_QSFP = false;
  bool C_ETHERNET_ADAPTER_CAPABILITY_KFR_PACKAGE = false;

  static constexpr UINT kFlagCount = 37;
  // The flags by their position in the block, for the code that maps provider codes
  // to flags and for whole-block comparisons; a position past the end is clear and
  // cannot be set.
  bool GetFlag(UINT nIndex) const;
  bool SetFlag(UINT nIndex, bool bValue);
};

class CAdapterDynamicInfo {
 public:
  CAdapterDynamicInfo() = default;
  virtual ~CAdapterDynamicInfo() = default;
  CAdapterDynamicInfo(const CAdapterDynamicInfo&) = default;
  CAdapterDynamicInfo& operator=(const CAdapterDynamicInfo&) = default;

  CQorString m_sSpeedString;
  bool m_bLinkUp = false;
  bool m_bStatusBit3 = false;
  bool m_bEnabled = false;
  // 0 hardware missing, 1 disabled, 2 not connected, 3 connected.
  DWORD m_nState = 0;
  // Set only while the link is down.
  bool m_bStatusBit12 = false;
  WORD m_nAvailability = 0;
  WORD m_nStatusInfo = 0;
  WORD m_nHardwareStatus = 0;
  // The Energy Efficient Ethernet state and its display text.
  DWORD m_nEEE = 0;
  CQorString m_sEEEText;
  CQorString m_sStatus;
};

class CPerformanceProfile {
 public:
  CPerformanceProfile() = default;
  virtual ~CPerformanceProfile();
  // The profile owns its settings: copies are made with ClonePerformanceProfile.
  CPerformanceProfile(const CPerformanceProfile&) = delete;
  CPerformanceProfile& operator=(const CPerformanceProfile&) = delete;

  DWORD m_nID = 0;
  CQorString m_sName;
  CSettings* m_pSettings = nullptr;
  bool m_bFlag = false;
};

class CTeamWizTeamMode {
 public:
  CTeamWizTeamMode() = default;
  virtual ~CTeamWizTeamMode() = default;
  CTeamWizTeamMode(const CTeamWizTeamMode&) = default;
  CTeamWizTeamMode& operator=(const CTeamWizTeamMode&) = default;

  // 255: no mode.
  DWORD m_nTeamMode = 255;
  CQorString m_sModeName;
};

class CPerformanceProfiles : public CQorPointerArray<CPerformanceProfile*> {};
class CTeamWizTeamModes : public CQorPointerArray<CTeamWizTeamMode*> {};

class CAdapter {
 public:
  CAdapter() = default;
  ~CAdapter();
  // Deep: the copy gets blocks and lists of its own.
  CAdapter(const CAdapter& cSource);
  CAdapter& operator=(const CAdapter& cSource);

  // The provider object path of the adapter: the adapter id of every query.
  CQorString m_sAdapterID;
  CQorString m_sOriginalDisplayName;
  CQorString m_sName;
  CQorString m_sDeviceID;
  CQorString m_sSlotID;
  bool m_bExtendedStatus = false;
  // Each null until read; owned.
  AdapterCapabilities* m_pAdapterCapabilities = nullptr;
  CAdapterDynamicInfo* m_pAdapterDynamicInfo = nullptr;
  CTeamWizTeamModes* m_pTeamWizTeamModes = nullptr;
  CPerformanceProfiles* m_pPerformanceProfiles = nullptr;
  bool m_bReserved = false;
  ULONGLONG m_nReserved = 0;
};

class CAdapters : public CQorPointerArray<CAdapter*> {};

// Deep copies that the caller owns; null for a null source.
AdapterCapabilities* CloneAdapterCapabilities(const AdapterCapabilities* pSource);
CAdapterDynamicInfo* CloneAdapterDynamicInfo(const CAdapterDynamicInfo* pSource);
CPerformanceProfile* ClonePerformanceProfile(const CPerformanceProfile* pSource);
CPerformanceProfiles* ClonePerformanceProfiles(const CPerformanceProfiles* pSource);
CTeamWizTeamMode* CloneTeamWizTeamMode(const CTeamWizTeamMode* pSource);
CTeamWizTeamModes* CloneTeamWizTeamModes(const CTeamWizTeamModes* pSource);
