// The identities of a VLAN's parent, of a VLAN device and of a team device.
#include "vlandeviceinfo.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../common/log_fixture.h"
#include "teamdeviceinfo.h"

namespace {

using qortest::InTemp;

struct Texts {
  UINT uParentKey = 99;
  std::wstring wsParentGuid, wsParentPath, wsVlanGuid, wsVlanPath;
  bool operator==(const Texts&) const = default;
};

Texts Read(const CVLANDeviceInfo& cInfo) {
  Texts cTexts;
  cInfo.GetParentKey(&cTexts.uParentKey);
  cInfo.GetParentNetCfgInstanceID(cTexts.wsParentGuid);
  cInfo.GetParentUniqueID(cTexts.wsParentPath);
  cInfo.GetVLANNetCfgInstanceID(cTexts.wsVlanGuid);
  cInfo.GetVLANUniqueID(cTexts.wsVlanPath);
  return cTexts;
}

class VlanIdentity : public qortest::LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
  }

  static size_t CountLogged(const std::string& sText) {
    size_t nCount = 0;
    for (const std::string& sMessage : Messages(InTemp())) nCount += sMessage.find(sText) != std::string::npos;
    return nCount;
  }
};

TEST_F(VlanIdentity, NewIdentitiesAreEmptyWithoutParent) {
  CVLANDeviceInfo cVlan;
  EXPECT_EQ(Read(cVlan), (Texts{2, L"", L"", L"", L""}));
  EXPECT_EQ(cVlan.m_nReserved, 0u);

  CTeamDeviceInfo cTeam;
  EXPECT_EQ(std::wstring(cTeam.m_szNetCfgInstanceID), L"");
  EXPECT_EQ(cTeam.m_sTeamUniqueID, L"");
}

TEST_F(VlanIdentity, OnlyAdapterAndTeamAreParentKinds) {
  const struct {
    UINT uKind;
    UINT uStored;
  } kCases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {0xFFFFFFFF, 2}};
  for (const auto& c : kCases) {
    CCommonVLANDeviceInfo cInfo;
    cInfo.SetVLANParentDeviceInfo(&c.uKind, L"{P}", L"path");
    UINT uKind = 99;
    cInfo.GetParentKey(&uKind);
    EXPECT_EQ(uKind, c.uStored) << "kind " << c.uKind;
  }
}

TEST_F(VlanIdentity, GuidsByBoundedCopy) {
  const std::wstring ws259(259, L'g'), ws260(260, L'g');
  const struct {
    const char* pszCase;
    const wchar_t* pszGuid;
    std::wstring wsStored;
  } kCases[] = {
      {"a GUID", L"{70A319D5-A4AF-452C-8A0A-F6823BED061D}", L"{70A319D5-A4AF-452C-8A0A-F6823BED061D}"},
      {"no GUID keeps the old one", nullptr, L"{OLD}"},
      {"259 characters fit", ws259.c_str(), ws259},
      {"260 characters do not", ws260.c_str(), L""},
  };
  const UINT uTeam = 1;
  for (const auto& c : kCases) {
    CVLANDeviceInfo cInfo;
    cInfo.SetVLANParentDeviceInfo(&uTeam, L"{OLD}", L"old parent");
    cInfo.SetVLANDeviceInfo(L"{OLD}", L"old VLAN");
    cInfo.SetVLANParentDeviceInfo(&uTeam, c.pszGuid, L"parent");
    cInfo.SetVLANDeviceInfo(c.pszGuid, L"VLAN");
    EXPECT_EQ(Read(cInfo), (Texts{1, c.wsStored, L"parent", c.wsStored, L"VLAN"})) << c.pszCase;
  }
  EXPECT_EQ(CountLogged("src\\commonvlandeviceinfo.cpp"), 1u) << "the failed parent copy is logged with its unit";
  EXPECT_EQ(CountLogged("src\\vlandeviceinfo.cpp"), 1u) << "the failed VLAN copy is logged with its unit";
}

TEST_F(VlanIdentity, CopiesCarryEveryText) {
  const UINT uTeam = 1;
  CVLANDeviceInfo cSource;
  cSource.SetVLANParentDeviceInfo(&uTeam, L"{TEAM}", L"team path");
  cSource.SetVLANDeviceInfo(L"{VLAN}", L"VLAN path");
  const Texts cExpected{1, L"{TEAM}", L"team path", L"{VLAN}", L"VLAN path"};

  CVLANDeviceInfo cAssigned;
  cAssigned = cSource;
  EXPECT_EQ(Read(cAssigned), cExpected);
  CVLANDeviceInfo cConstructed(cSource);
  EXPECT_EQ(Read(cConstructed), cExpected);

  CVLANDeviceInfo& cSelf = cAssigned;
  cAssigned = cSelf;
  EXPECT_EQ(Read(cAssigned), cExpected);
}

}  // namespace
