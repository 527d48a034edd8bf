#include "adapter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../../common/log_fixture.h"
#include "commonadapdeviceinfo.h"
#include "settingtypes.h"

namespace {

using qortest::InTemp;
using testing::Contains;

CPerformanceProfile* MakeProfile(DWORD nID, const wchar_t* pszName, const wchar_t* pszSetting) {
  CPerformanceProfile* pProfile = new CPerformanceProfile;
  pProfile->m_nID = nID;
  pProfile->m_sName = pszName;
  pProfile->m_bFlag = nID % 2;
  if (pszSetting) {
    pProfile->m_pSettings = new CSettings;
    CSettingEnum* pEnum = new CSettingEnum;
    pEnum->m_sName = pszSetting;
    pEnum->SetCurrentVal(DWORD{nID});
    pEnum->SaveBaseline();
    pProfile->m_pSettings->push_back(pEnum);
  }
  return pProfile;
}

// An adapter record as the queries leave it: every block and list present.
void FillAdapter(CAdapter& cAdapter) {
  cAdapter.m_sAdapterID = L"\\\\WIN-HOST\\root\\BramoxQOR2:Sulan_PhysicalEthernetAdapter.DeviceID=\"{A1}\"";
  cAdapter.m_sOriginalDisplayName = L"Ethernet Adapter X710";
  cAdapter.m_sName = L"Ethernet 2";
  cAdapter.m_sDeviceID = L"{A1}";
  cAdapter.m_sSlotID = L"PCI Slot 4";
  cAdapter.m_bExtendedStatus = true;
  cAdapter.m_bReserved = true;
  cAdapter.m_nReserved = 0xFEEDFACECAFEULL;
  cAdapter.m_pAdapterCapabilities = new AdapterCapabilities;
  cAdapter.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_DCB = true;
  cAdapter.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_IDENTIFY = true;
  cAdapter.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_KFR_PACKAGE = true;
  cAdapter.m_pAdapterDynamicInfo = new CAdapterDynamicInfo;
  cAdapter.m_pAdapterDynamicInfo->m_nEEE = 4;
  cAdapter.m_pAdapterDynamicInfo->m_sEEEText = L"Active";
  cAdapter.m_pAdapterDynamicInfo->m_sSpeedString = L"10 Gbps";
  cAdapter.m_pAdapterDynamicInfo->m_nState = 3;
  cAdapter.m_pAdapterDynamicInfo->m_bLinkUp = true;
  cAdapter.m_pAdapterDynamicInfo->m_nHardwareStatus = 0x1234;
  cAdapter.m_pTeamWizTeamModes = new CTeamWizTeamModes;
  CTeamWizTeamMode* pMode = new CTeamWizTeamMode;
  pMode->m_nTeamMode = 2;
  pMode->m_sModeName = L"Adaptive Load Balancing";
  cAdapter.m_pTeamWizTeamModes->push_back(pMode);
  cAdapter.m_pPerformanceProfiles = new CPerformanceProfiles;
  cAdapter.m_pPerformanceProfiles->push_back(MakeProfile(2, L"Standard Server", L"*RSS"));
  cAdapter.m_pPerformanceProfiles->push_back(MakeProfile(3, L"Web Server", nullptr));
  cAdapter.m_pPerformanceProfiles->push_back(MakeProfile(4, L"Storage Server", L"*InterruptModeration"));
}

void ExpectSameAdapter(const CAdapter& cCopy, const CAdapter& cSource) {
  EXPECT_EQ(cCopy.m_sAdapterID, cSource.m_sAdapterID);
  EXPECT_EQ(cCopy.m_sOriginalDisplayName, cSource.m_sOriginalDisplayName);
  EXPECT_EQ(cCopy.m_sName, cSource.m_sName);
  EXPECT_EQ(cCopy.m_sDeviceID, cSource.m_sDeviceID);
  EXPECT_EQ(cCopy.m_sSlotID, cSource.m_sSlotID);
  EXPECT_EQ(cCopy.m_bExtendedStatus, cSource.m_bExtendedStatus);
  EXPECT_EQ(cCopy.m_bReserved, cSource.m_bReserved);
  EXPECT_EQ(cCopy.m_nReserved, cSource.m_nReserved);

  ASSERT_EQ(!cCopy.m_pAdapterCapabilities, !cSource.m_pAdapterCapabilities);
  if (cSource.m_pAdapterCapabilities) {
    EXPECT_NE(cCopy.m_pAdapterCapabilities, cSource.m_pAdapterCapabilities);
    for (UINT i = 0; i < AdapterCapabilities::kFlagCount; ++i)
      EXPECT_EQ(cCopy.m_pAdapterCapabilities->GetFlag(i), cSource.m_pAdapterCapabilities->GetFlag(i)) << "flag " << i;
  }
  ASSERT_EQ(!cCopy.m_pAdapterDynamicInfo, !cSource.m_pAdapterDynamicInfo);
  if (cSource.m_pAdapterDynamicInfo) {
    EXPECT_NE(cCopy.m_pAdapterDynamicInfo, cSource.m_pAdapterDynamicInfo);
    EXPECT_EQ(cCopy.m_pAdapterDynamicInfo->m_nEEE, cSource.m_pAdapterDynamicInfo->m_nEEE);
    EXPECT_EQ(cCopy.m_pAdapterDynamicInfo->m_sEEEText, cSource.m_pAdapterDynamicInfo->m_sEEEText);
    EXPECT_EQ(cCopy.m_pAdapterDynamicInfo->m_sSpeedString, cSource.m_pAdapterDynamicInfo->m_sSpeedString);
    EXPECT_EQ(cCopy.m_pAdapterDynamicInfo->m_nState, cSource.m_pAdapterDynamicInfo->m_nState);
    EXPECT_EQ(cCopy.m_pAdapterDynamicInfo->m_bLinkUp, cSource.m_pAdapterDynamicInfo->m_bLinkUp);
    EXPECT_EQ(cCopy.m_pAdapterDynamicInfo->m_nHardwareStatus, cSource.m_pAdapterDynamicInfo->m_nHardwareStatus);
  }
}

TEST(AdapterCapabilities, FlagsByPosition) {
  AdapterCapabilities cCaps;
  for (UINT i = 0; i < AdapterCapabilities::kFlagCount; ++i) EXPECT_FALSE(cCaps.GetFlag(i)) << "new flag " << i;
  struct Case {
    UINT nIndex;
    bool AdapterCapabilities::*pFlag;
  } cases[] = {
      {0, &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_IDENTIFY},
      {4, &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_POWER_MGMT},
      {17, &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_SPEED_10G},
      {23, &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_BRAMOX_ADAPTER},
      {30, &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_DCB},
      {34, &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_NPAR},
      {36, &AdapterCapabilities::C_ETHERNET_ADAPTER_CAPABILITY_KFR_PACKAGE},
  };
  for (const Case& c : cases) {
    AdapterCapabilities cOne;
    EXPECT_TRUE(cOne.SetFlag(c.nIndex, true)) << c.nIndex;
    EXPECT_TRUE(cOne.*c.pFlag) << c.nIndex;
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&cOne)[c.nIndex], 1) << "byte " << c.nIndex;
  }
  EXPECT_FALSE(cCaps.SetFlag(37, true));
  EXPECT_FALSE(cCaps.GetFlag(37));
}

TEST(CommonAdapDeviceInfo, CopyIsDeep) {
  CCommonAdapDeviceInfo cSource;
  cSource.SetCommonAdapDeviceInfo(L"{A1}", L"Sulan_PhysicalEthernetAdapter.DeviceID=\"{A1}\"");
  FillAdapter(cSource.m_AdapterCapInfo);
  FillAdapter(cSource.m_AdapterBasicInfo);

  auto pCopy = std::make_unique<CCommonAdapDeviceInfo>(cSource);
  CCommonAdapDeviceInfo cAssigned;
  cAssigned = cSource;
  for (const CCommonAdapDeviceInfo* pInfo : {pCopy.get(), &cAssigned}) {
    std::wstring wsGuid, wsPath;
    pInfo->GetNetCfgInstanceID(wsGuid);
    pInfo->GetAdapUniqueID(wsPath);
    EXPECT_EQ(wsGuid, L"{A1}");
    EXPECT_EQ(wsPath, L"Sulan_PhysicalEthernetAdapter.DeviceID=\"{A1}\"");
    ExpectSameAdapter(pInfo->m_AdapterCapInfo, cSource.m_AdapterCapInfo);
    ExpectSameAdapter(pInfo->m_AdapterBasicInfo, cSource.m_AdapterBasicInfo);
    EXPECT_TRUE(pInfo->m_AdapterCapInfo.m_pAdapterCapabilities->GetFlag(30));
    EXPECT_EQ(pInfo->m_AdapterCapInfo.m_pAdapterDynamicInfo->m_sEEEText, L"Active");
  }

  // The copy's blocks are its own: changing them leaves the source alone, and either
  // can go first.
  pCopy->m_AdapterCapInfo.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_DCB = false;
  pCopy->m_AdapterCapInfo.m_pAdapterDynamicInfo->m_sEEEText = L"Inactive";
  EXPECT_TRUE(cSource.m_AdapterCapInfo.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_DCB);
  EXPECT_EQ(cSource.m_AdapterCapInfo.m_pAdapterDynamicInfo->m_sEEEText, L"Active");
  pCopy.reset();
  EXPECT_TRUE(cAssigned.m_AdapterBasicInfo.m_pAdapterCapabilities->GetFlag(30));
}

TEST(Adapter, CopyAndAssignmentAreDeep) {
  auto pSource = std::make_unique<CAdapter>();
  FillAdapter(*pSource);
  CAdapter cCopy(*pSource);
  CAdapter cAssigned;
  FillAdapter(cAssigned);  // what it held is released, not leaked
  cAssigned = *pSource;
  ExpectSameAdapter(cCopy, *pSource);
  ExpectSameAdapter(cAssigned, *pSource);

  ASSERT_EQ(cCopy.m_pPerformanceProfiles->size(), 3u);
  const CPerformanceProfiles& vProfiles = *cCopy.m_pPerformanceProfiles;
  EXPECT_NE(vProfiles[0], (*pSource->m_pPerformanceProfiles)[0]);
  EXPECT_EQ(vProfiles[0]->m_sName, L"Standard Server");
  EXPECT_EQ(vProfiles[1]->m_sName, L"Web Server");
  EXPECT_EQ(vProfiles[2]->m_sName, L"Storage Server");
  EXPECT_EQ(vProfiles[1]->m_pSettings, nullptr) << "a profile without settings stays without";
  ASSERT_TRUE(vProfiles[2]->m_pSettings);
  EXPECT_NE((*vProfiles[2]->m_pSettings)[0], (*(*pSource->m_pPerformanceProfiles)[2]->m_pSettings)[0]);
  EXPECT_EQ((*vProfiles[2]->m_pSettings)[0]->m_sName, L"*InterruptModeration");
  EXPECT_FALSE((*vProfiles[2]->m_pSettings)[0]->IsModified());
  EXPECT_EQ(vProfiles[0]->m_nID + vProfiles[2]->m_nID, 6u);
  EXPECT_EQ(vProfiles[1]->m_bFlag, true);
  ASSERT_EQ(cCopy.m_pTeamWizTeamModes->size(), 1u);
  EXPECT_EQ((*cCopy.m_pTeamWizTeamModes)[0]->m_nTeamMode, 2u);
  EXPECT_EQ((*cCopy.m_pTeamWizTeamModes)[0]->m_sModeName, L"Adaptive Load Balancing");

  pSource.reset();  // the copies must not depend on anything the source freed
  EXPECT_TRUE(cCopy.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_DCB);
  EXPECT_EQ((*cAssigned.m_pPerformanceProfiles)[0]->m_pSettings->size(), 1u);
}

TEST(Adapter, AssigningWhatIsMissingReleasesWhatWasHeld) {
  CAdapter cTarget;
  FillAdapter(cTarget);
  CAdapter cEmpty;
  cTarget = cEmpty;
  EXPECT_EQ(cTarget.m_pAdapterCapabilities, nullptr);
  EXPECT_EQ(cTarget.m_pAdapterDynamicInfo, nullptr);
  EXPECT_EQ(cTarget.m_pTeamWizTeamModes, nullptr);
  EXPECT_EQ(cTarget.m_pPerformanceProfiles, nullptr);
  EXPECT_EQ(cTarget.m_sAdapterID, L"");
  EXPECT_FALSE(cTarget.m_bExtendedStatus);
  EXPECT_EQ(cTarget.m_nReserved, 0u);
}

TEST(Adapter, SelfAssignmentKeepsEverything) {
  CAdapter cAdapter;
  FillAdapter(cAdapter);
  AdapterCapabilities* pCaps = cAdapter.m_pAdapterCapabilities;
  CAdapter& rSame = cAdapter;
  cAdapter = rSame;
  EXPECT_EQ(cAdapter.m_pAdapterCapabilities, pCaps);
  EXPECT_TRUE(cAdapter.m_pAdapterCapabilities->C_ETHERNET_ADAPTER_CAPABILITY_DCB);

  CCommonAdapDeviceInfo cInfo;
  cInfo.SetCommonAdapDeviceInfo(L"{B2}", L"path");
  CCommonAdapDeviceInfo& rInfo = cInfo;
  cInfo = rInfo;
  std::wstring wsGuid;
  cInfo.GetNetCfgInstanceID(wsGuid);
  EXPECT_EQ(wsGuid, L"{B2}");
}

TEST(Adapter, CloneOfNothingIsNothing) {
  EXPECT_EQ(CloneAdapterCapabilities(nullptr), nullptr);
  EXPECT_EQ(CloneAdapterDynamicInfo(nullptr), nullptr);
  EXPECT_EQ(ClonePerformanceProfile(nullptr), nullptr);
  EXPECT_EQ(ClonePerformanceProfiles(nullptr), nullptr);
  EXPECT_EQ(CloneTeamWizTeamMode(nullptr), nullptr);
  EXPECT_EQ(CloneTeamWizTeamModes(nullptr), nullptr);
  CTeamWizTeamMode cMode;
  EXPECT_EQ(cMode.m_nTeamMode, 255u) << "no mode";
}

// Destroying the owning list runs each record's destructor, which frees its blocks;
// the leak check of the sanitizer build holds it to that.
TEST(Adapter, ListOfAdaptersFreesEverything) {
  CAdapters vAdapters;
  for (int i = 0; i < 3; ++i) {
    vAdapters.push_back(new CAdapter);
    FillAdapter(*vAdapters.back());
  }
  vAdapters.push_back(nullptr);
  vAdapters.erase(vAdapters.begin());
  EXPECT_EQ(vAdapters.size(), 3u);
}

class CommonAdapDeviceInfoSet : public qortest::LogTest {};

TEST_F(CommonAdapDeviceInfoSet, GuidByBoundedCopy) {
  ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
  struct Case {
    const char* pszCase;
    const wchar_t* pszGuid;
    std::wstring wsExpected;
  } cases[] = {
      {"a GUID", L"{4D36E972-E325-11CE-BFC1-08002BE10318}", L"{4D36E972-E325-11CE-BFC1-08002BE10318}"},
      {"no GUID keeps the old one", nullptr, L"{OLD}"},
      {"259 characters fit", nullptr, std::wstring(259, L'g')},
      {"260 characters do not", nullptr, L""},
  };
  const std::wstring ws259(259, L'g'), ws260(260, L'g');
  cases[2].pszGuid = ws259.c_str();
  cases[3].pszGuid = ws260.c_str();
  for (const Case& c : cases) {
    CCommonAdapDeviceInfo cInfo;
    cInfo.SetCommonAdapDeviceInfo(L"{OLD}", L"old path");
    cInfo.SetCommonAdapDeviceInfo(c.pszGuid, L"new path");
    std::wstring wsGuid, wsPath;
    cInfo.GetNetCfgInstanceID(wsGuid);
    cInfo.GetAdapUniqueID(wsPath);
    EXPECT_EQ(wsGuid, c.wsExpected) << c.pszCase;
    EXPECT_EQ(wsPath, L"new path") << c.pszCase;
  }
  bool bLogged = false;
  for (const std::string& sMessage : Messages(InTemp()))
    bLogged |= sMessage.find("QorSafeCopy ERROR: strDestination size 0, or too small") != std::string::npos &&
               sMessage.find("commonadapdeviceinfo.cpp") != std::string::npos;
  EXPECT_TRUE(bLogged) << "the failed copy is logged with this unit's file";
  EXPECT_THAT(Messages(InTemp()), Contains("ENTRY:  CCommonAdapDeviceInfo::SetCommonAdapDeviceInfo"));
}

}  // namespace
