// Object paths: the key lookups over a parse, the adapter and VLAN paths the module
// builds (one key value whatever the text holds), the cached computer name and its lock.
#include "qorobjectpath.h"

#include <sim/faults.h>
#include <sim/system.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "da_fixture.h"

namespace {

using datest::Narrow;

std::wstring OrNull(const wchar_t* pszText) { return pszText ? pszText : L"<null>"; }

TEST(ObjectPathLookups, KeysByNameWithoutRegardToCase) {
  struct Case {
    const wchar_t* pszPath;
    bool bParses;
    const wchar_t* pszDeviceId;
    const wchar_t* pszClass;
    const wchar_t* pszName;
  } cases[] = {
      {L"Sulan_PhysicalEthernetAdapter.CreationClassName=\"Sulan_PhysicalEthernetAdapter\",DeviceID=\"{X}\","
       L"SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"HOST\"",
       true, L"{X}", L"Sulan_PhysicalEthernetAdapter", L"<null>"},
      {L"\\\\HOST\\ROOT\\BramoxQOR2:Sulan_PhysicalEthernetAdapter.deviceid=\"{Y}\"", true, L"{Y}", L"<null>",
       L"<null>"},
      {L"Sulan_TeamOfAdapters.Name=\"T1\",CREATIONCLASSNAME=\"Sulan_TeamOfAdapters\"", true, L"<null>",
       L"Sulan_TeamOfAdapters", L"T1"},
      {L"Sulan_VLAN.Name=\"a\\\"b\\\\c\"", true, L"<null>", L"<null>", L"a\"b\\c"},
      {L"Class=\"x\"", true, L"<null>", L"<null>", L"<null>"},
      {L"Class.DeviceID=5", true, L"<null>", L"<null>", L"<null>"},
      {L"not a path", false, L"<null>", L"<null>", L"<null>"},
      {L"Class.Name=\"unclosed", false, L"<null>", L"<null>", L"<null>"},
  };
  for (const Case& c : cases) {
    const std::string sWhat = Narrow(c.pszPath);
    CQorObjectPath cPath;
    EXPECT_EQ(cPath.Parse(c.pszPath), c.bParses) << sWhat;
    EXPECT_EQ(cPath.GetParsedPath() != nullptr, c.bParses) << sWhat;
    const wchar_t* pszDeviceId = L"untouched";
    bool bFound = GetDeviceIdFromPath(cPath, &pszDeviceId);
    EXPECT_EQ(bFound, std::wstring(c.pszDeviceId) != L"<null>") << sWhat;
    EXPECT_EQ(bFound ? std::wstring(pszDeviceId) : std::wstring(L"<null>"), c.pszDeviceId) << sWhat;
    EXPECT_EQ(OrNull(GetClassOrNameFromPath(true, cPath)), c.pszClass) << sWhat;
    EXPECT_EQ(OrNull(GetClassOrNameFromPath(false, cPath)), c.pszName) << sWhat;
    EXPECT_EQ(OrNull(GetAdapterIdFromPath(cPath)), c.pszName) << sWhat;
  }
}

TEST(ObjectPathLookups, AnUnnamedKeyMatchesOnlyWhenAccepted) {
  CQorObjectPath cPath;
  ASSERT_TRUE(cPath.Parse(L"Class=\"x\""));
  EXPECT_EQ(FindKeyInParsedPath(cPath, L"Name", false), nullptr);
  KeyRef* pKey = FindKeyInParsedPath(cPath, L"Name", true);
  ASSERT_NE(pKey, nullptr);
  EXPECT_STREQ(pKey->m_vValue.bstrVal, L"x");
  EXPECT_TRUE(cPath.Parse(L"Other.Name=\"y\"")) << "a holder parses again";
  EXPECT_STREQ(GetClassOrNameFromPath(false, cPath), L"y");
}

// The system keys as the paths of this computer carry them.
std::wstring SystemKeys(const wchar_t* pszClass) {
  return std::wstring(L",CreationClassName=\"") + pszClass +
         L"\",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"" + GetLocalComputerName() + L"\"";
}

std::wstring Built(BOOL bSuppress, const wchar_t* pszId, int nKind) {
  ATL::CComBSTR bstrPath(L"replaced");
  BuildAdapterObjectPath(bSuppress, pszId, &bstrPath, nKind);
  return bstrPath.m_str ? bstrPath.m_str : L"<null>";
}

std::wstring BuiltVlan(BOOL bSuppress, const wchar_t* pszName) {
  ATL::CComBSTR bstrPath(L"replaced");
  BuildVlanObjectPath(bSuppress, pszName, &bstrPath);
  return bstrPath.m_str ? bstrPath.m_str : L"<null>";
}

TEST(ObjectPathBuilders, AdapterAndVlanPaths) {
  const std::wstring sPhysical = L"Sulan_PhysicalEthernetAdapter.CreationClassName=\"Sulan_PhysicalEthernetAdapter\","
                                 L"DeviceID=\"{X}\",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"" +
                                 std::wstring(GetLocalComputerName()) + L"\"";
  struct Case {
    const char* pszWhat;
    std::wstring sBuilt;
    std::wstring sExpected;
  } cases[] = {
      {"physical adapter", Built(FALSE, L"{X}", ePhysicalAdapterPath), sPhysical},
      {"a physical adapter keeps its system keys", Built(TRUE, L"{X}", ePhysicalAdapterPath), sPhysical},
      {"logical adapter", Built(FALSE, L"{L}", eLogicalAdapterPath),
       L"Sulan_LogicalEthernetAdapter.DeviceID=\"{L}\"" + SystemKeys(L"Sulan_LogicalEthernetAdapter")},
      {"logical adapter without system keys", Built(TRUE, L"{L}", eLogicalAdapterPath),
       L"Sulan_LogicalEthernetAdapter.DeviceID=\"{L}\""},
      {"another kind", Built(FALSE, L"{X}", 2), L""},
      {"VLAN", BuiltVlan(FALSE, L"{V}"), L"Sulan_VLAN.Name=\"{V}\"" + SystemKeys(L"Sulan_VLAN")},
      {"VLAN without system keys", BuiltVlan(TRUE, L"{V}"), L"Sulan_VLAN.Name=\"{V}\""},
      {"a quote and a backslash are escaped", Built(TRUE, L"{A\"B\\C}", eLogicalAdapterPath),
       L"Sulan_LogicalEthernetAdapter.DeviceID=\"{A\\\"B\\\\C}\""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.sBuilt, c.sExpected) << c.pszWhat;
}

// A value that would close the quote and add keys of its own stays one key value.
TEST(ObjectPathBuilders, AValueCannotAddKeysToThePath) {
  const wchar_t kHostile[] = L"{X}\",SystemName=\"OTHER\\";
  CQorObjectPath cAdapter;
  ASSERT_TRUE(cAdapter.Parse(Built(FALSE, kHostile, ePhysicalAdapterPath).c_str()));
  const wchar_t* pszDeviceId = nullptr;
  ASSERT_TRUE(GetDeviceIdFromPath(cAdapter, &pszDeviceId));
  EXPECT_STREQ(pszDeviceId, kHostile);
  EXPECT_EQ(cAdapter.GetParsedPath()->m_dwNumKeys, 4u);
  EXPECT_STREQ(FindKeyInParsedPath(cAdapter, L"SystemName", false)->m_vValue.bstrVal, GetLocalComputerName());

  CQorObjectPath cVlan;
  ASSERT_TRUE(cVlan.Parse(BuiltVlan(FALSE, kHostile).c_str()));
  EXPECT_STREQ(GetClassOrNameFromPath(false, cVlan), kHostile);
  EXPECT_EQ(cVlan.GetParsedPath()->m_dwNumKeys, 4u);
}

// The builders hold 5,000 characters with the terminator: a longer path is no path.
TEST(ObjectPathBuilders, APathThatDoesNotFitIsLeftEmpty) {
  const struct {
    const char* pszWhat;
    std::wstring (*pfnBuild)(const wchar_t* pszId);
  } kBuilders[] = {
      {"physical adapter", [](const wchar_t* pszId) { return Built(FALSE, pszId, ePhysicalAdapterPath); }},
      {"logical adapter", [](const wchar_t* pszId) { return Built(FALSE, pszId, eLogicalAdapterPath); }},
      {"VLAN", [](const wchar_t* pszId) { return BuiltVlan(FALSE, pszId); }},
  };
  for (const auto& c : kBuilders) {
    const size_t cchFixed = c.pfnBuild(L"").size();
    const std::wstring sLongest(4999 - cchFixed, L'x');
    EXPECT_EQ(c.pfnBuild(sLongest.c_str()).size(), 4999u) << c.pszWhat << ": the longest that fits is whole";
    for (size_t cchId : {sLongest.size() + 1, sLongest.size() + 60, size_t{4990}}) {
      const std::wstring sId(cchId, L'x');
      EXPECT_EQ(c.pfnBuild(sId.c_str()).size(), 0u) << c.pszWhat << " with an id of " << cchId;
    }
  }
}

TEST(ObjectPathBuilders, SystemKeysAppendWithOrWithoutAClass) {
  wchar_t szPath[200] = L"Sulan_VLAN.Name=\"{V}\"";
  size_t cchPath = 200;
  AppendSystemKeys(szPath, &cchPath, nullptr);
  EXPECT_EQ(std::wstring(szPath), L"Sulan_VLAN.Name=\"{V}\",SystemCreationClassName=\"Win32_ComputerSystem\","
                                  L"SystemName=\"" + std::wstring(GetLocalComputerName()) + L"\"");
}

// The computer name is read once per process, so these run in a process of their own.
[[noreturn]] void ExitWith(bool bPassed, const std::wstring& sGot) {
  if (!bPassed) std::fprintf(stderr, "got %s\n", Narrow(sGot).c_str());
  std::exit(bPassed ? 0 : 1);
}

void BuildPathsOnHost() {
  sim::system::SetComputerName(L"HOST", L"host");
  std::wstring sAdapter = Built(FALSE, L"{X}", ePhysicalAdapterPath);
  if (sAdapter != L"Sulan_PhysicalEthernetAdapter.CreationClassName=\"Sulan_PhysicalEthernetAdapter\","
                  L"DeviceID=\"{X}\",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"HOST\"")
    ExitWith(false, sAdapter);
  std::wstring sVlan = BuiltVlan(FALSE, L"{V}");
  ExitWith(sVlan == L"Sulan_VLAN.Name=\"{V}\",CreationClassName=\"Sulan_VLAN\","
                    L"SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"HOST\"",
           sVlan);
}

void BuildPathsWithoutAName() {
  sim::faults::Fail("GetComputerNameExW", ERROR_ACCESS_DENIED);
  std::wstring sFirst = Built(FALSE, L"{X}", ePhysicalAdapterPath);
  if (sFirst.find(L"SystemName=\"error\"") == std::wstring::npos) ExitWith(false, sFirst);
  sim::faults::Clear();
  std::wstring sLater = BuiltVlan(FALSE, L"{V}");
  ExitWith(sLater.find(L"SystemName=\"error\"") != std::wstring::npos, sLater);
}

TEST(ComputerNameDeathTest, PathsCarryTheNetBiosNameReadOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(BuildPathsOnHost(), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(BuildPathsWithoutAName(), testing::ExitedWithCode(0), "") << "a failed read caches \"error\"";
}

class AutoLock : public datest::DataAccessTest {};

TEST_F(AutoLock, TheDestructorUndoesEveryLock) {
  CRITICAL_SECTION csLock;
  InitializeCriticalSection(&csLock);
  auto HeldElsewhere = [&csLock] {
    bool bHeld = false;
    std::thread cOther([&] {
      bHeld = !TryEnterCriticalSection(&csLock);
      if (!bHeld) LeaveCriticalSection(&csLock);
    });
    cOther.join();
    return bHeld;
  };
  {
    CQorWmiAutoLock cLock(&csLock);
    cLock.Lock();
    cLock.Lock();
    cLock.UnLock();
    EXPECT_TRUE(HeldElsewhere()) << "one Lock is left";
  }
  EXPECT_FALSE(HeldElsewhere());
  {
    CQorWmiAutoLock cLock(&csLock);
    cLock.UnLock();
    EXPECT_FALSE(HeldElsewhere()) << "an UnLock without a Lock leaves nothing";
  }
  DeleteCriticalSection(&csLock);
  EXPECT_EQ(CountLogged("CQorWmiAutoLock::Lock"), 2u);
  EXPECT_EQ(CountLogged("CQorWmiAutoLock::UnLock"), 2u);
  EXPECT_EQ(CountLogged("Locking "), 2u);
  EXPECT_EQ(CountLogged("Unlocking "), 2u);
}

}  // namespace
