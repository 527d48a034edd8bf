#include "adapter.h"

namespace {

using CapabilityFlag = bool AdapterCapabilities::*;

// The flags in the order of the block, which is the order the provider's codes are
// mapped to.
constexpr CapabilityFlag kCapabilityFlags[AdapterCapabilities::kFlagCount] = {
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_IDENTIFY,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_DIAGNOSTICS,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_BOOT_AGENT,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_46,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_POWER_MGMT,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_WAKE_ON_LAN,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_SERVER_ADAPTER,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_4,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_5,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_12,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_10,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_9,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_8,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_68,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10_100_A,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10_100_B,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_SPEED_GIGABIT,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10G,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_75,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_VIRTUAL_VLAN,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_39,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_57,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_60,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_BRAMOX_ADAPTER,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_54,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_55,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_56,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_61,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_62,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_ISCSI,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_DCB,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_FCOE,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_70,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_CODE_71,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_NPAR,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_QSFP,
    &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_KFR_PACKAGE,
};

// The sibling libraries take the block as 37 one-byte flags.
static_assert(sizeof(AdapterCapabilities) == AdapterCapabilities::kFlagCount);

template <class TList, class TElement>
TList* CloneList(const TList* pSource, TElement* (*pfnClone)(const TElement*)) {
  if (!pSource) return nullptr;
  TList* pCopy = new TList;
  for (const TElement* pElement : *pSource) pCopy->push_back(pfnClone(pElement));
  return pCopy;
}

template <class T>
void Replace(T*& pHeld, T* pNew) {
  delete pHeld;
  pHeld = pNew;
}

}  // namespace

bool AdapterCapabilities::GetFlag(UINT nIndex) const { return nIndex < kFlagCount && this->*kCapabilityFlags[nIndex]; }

bool AdapterCapabilities::SetFlag(UINT nIndex, bool bValue) {
  if (nIndex >= kFlagCount) return false;
  this->*kCapabilityFlags[nIndex] = bValue;
  return true;
}

CPerformanceProfile::~CPerformanceProfile() {
  delete m_pSettings;
  m_pSettings = nullptr;
}

CAdapter::~CAdapter() {
  delete m_pAdapterCapabilities;
  delete m_pAdapterDynamicInfo;
  delete m_pTeamWizTeamModes;
  delete m_pPerformanceProfiles;
}

CAdapter::CAdapter(const CAdapter& cSource) { *this = cSource; }

CAdapter& CAdapter::operator=(const CAdapter& cSource) {
  if (&cSource == this) return *this;
  m_bExtendedStatus = cSource.m_bExtendedStatus;
  Replace(m_pAdapterCapabilities, CloneAdapterCapabilities(cSource.m_pAdapterCapabilities));
  Replace(m_pAdapterDynamicInfo, CloneAdapterDynamicInfo(cSource.m_pAdapterDynamicInfo));
  Replace(m_pTeamWizTeamModes, CloneTeamWizTeamModes(cSource.m_pTeamWizTeamModes));
  Replace(m_pPerformanceProfiles, ClonePerformanceProfiles(cSource.m_pPerformanceProfiles));
  m_sDeviceID = cSource.m_sDeviceID;
  m_sName = cSource.m_sName;
  m_sOriginalDisplayName = cSource.m_sOriginalDisplayName;
  m_sAdapterID = cSource.m_sAdapterID;
  m_bReserved = cSource.m_bReserved;
  m_sSlotID = cSource.m_sSlotID;
  m_nReserved = cSource.m_nReserved;
  return *this;
}

AdapterCapabilities* CloneAdapterCapabilities(const AdapterCapabilities* pSource) {
  return pSource ? new AdapterCapabilities(*pSource) : nullptr;
}

CAdapterDynamicInfo* CloneAdapterDynamicInfo(const CAdapterDynamicInfo* pSource) {
  return pSource ? new CAdapterDynamicInfo(*pSource) : nullptr;
}

CPerformanceProfile* ClonePerformanceProfile(const CPerformanceProfile* pSource) {
  if (!pSource) return nullptr;
  CPerformanceProfile* pCopy = new CPerformanceProfile;
  pCopy->m_nID = pSource->m_nID;
  pCopy->m_sName = pSource->m_sName;
  pCopy->m_pSettings = CloneSettings(pSource->m_pSettings);
  pCopy->m_bFlag = pSource->m_bFlag;
  return pCopy;
}

CPerformanceProfiles* ClonePerformanceProfiles(const CPerformanceProfiles* pSource) {
  return CloneList(pSource, ClonePerformanceProfile);
}

CTeamWizTeamMode* CloneTeamWizTeamMode(const CTeamWizTeamMode* pSource) {
  return pSource ? new CTeamWizTeamMode(*pSource) : nullptr;
}

CTeamWizTeamModes* CloneTeamWizTeamModes(const CTeamWizTeamModes* pSource) {
  return CloneList(pSource, CloneTeamWizTeamMode);
}
