// The capability flags of an adapter from the capability codes of its instance.
#include <map>

#include "adapter.h"
#include "adapter_queries_fixture.h"

namespace {

using datest::AdapterQueriesTest;

constexpr wchar_t kGuid[] = L"{3486D5C3-C568-42CE-B78E-BB5AA6050C01}";

// Which flag (its position in the block) each code of the provider sets.
const std::map<LONG, UINT> kFlagOfCode = {
    {3, 5},   {4, 7},   {5, 8},   {8, 12},  {9, 11},  {10, 10}, {12, 9},  {32, 14}, {33, 15}, {34, 16},
    {35, 17}, {36, 6},  {37, 19}, {39, 20}, {41, 0},  {43, 1},  {44, 2},  {46, 3},  {47, 23}, {50, 4},
    {54, 24}, {55, 25}, {56, 26}, {57, 21}, {60, 22}, {61, 27}, {62, 28}, {63, 29}, {65, 30}, {66, 31},
    {68, 13}, {70, 32}, {71, 33}, {75, 18}, {76, 34}, {78, 35}, {84, 36},
};

std::vector<UINT> SetFlags(const AdapterCapabilities& cCapabilities) {
  std::vector<UINT> vSet;
  for (UINT nFlag = 0; nFlag < AdapterCapabilities::kFlagCount; ++nFlag)
    if (cCapabilities.GetFlag(nFlag)) vSet.push_back(nFlag);
  return vSet;
}

class Capabilities : public AdapterQueriesTest {
 protected:
  void SetCapabilities(const std::wstring& sMofValue) {
    AddAdapter(kGuid, L"Capabilities = " + sMofValue + L";");
  }
  std::wstring m_sPath = datest::AdapterPath(kGuid);
};

TEST_F(Capabilities, CodesSetTheFlagsOfTheTable) {
  const struct {
    const char* pszWhat;
    const wchar_t* pszCodes;
    std::vector<UINT> vFlags;
  } kCases[] = {
      {"power management and wake on LAN", L"{50, 3}", {4, 5}},
      {"empty", L"{}", {}},
      {"codes outside the table", L"{0, 1, 2, 85, 4294967295}", {}},
      {"duplicates", L"{76, 76, 35}", {17, 34}},
  };
  for (const auto& c : kCases) {
    SetCapabilities(c.pszCodes);
    CAdapter cAdapter;
    EXPECT_EQ(m_pAccesor->GetAdapterCapabilities(m_sPath, cAdapter), S_OK) << c.pszWhat;
    ASSERT_NE(cAdapter.m_pAdapterCapabilities, nullptr) << c.pszWhat;
    EXPECT_EQ(SetFlags(*cAdapter.m_pAdapterCapabilities), c.vFlags) << c.pszWhat;
  }
  EXPECT_EQ(CountLogged("  ACCESOR!!!!!!! C_ETHERNET_ADAPTER_CAPABILITY_POWER_MGMT"), 1u);
}

TEST_F(Capabilities, EveryCodeSetsExactlyItsOneFlag) {
  for (LONG nCode = 0; nCode <= 90; ++nCode) {
    SetCapabilities(L"{" + std::to_wstring(nCode) + L"}");
    CAdapter cAdapter;
    ASSERT_EQ(m_pAccesor->GetAdapterCapabilities(m_sPath, cAdapter), S_OK) << nCode;
    auto itFlag = kFlagOfCode.find(nCode);
    const std::vector<UINT> vExpected =
        itFlag == kFlagOfCode.end() ? std::vector<UINT>{} : std::vector<UINT>{itFlag->second};
    EXPECT_EQ(SetFlags(*cAdapter.m_pAdapterCapabilities), vExpected) << "code " << nCode;
  }
}

TEST_F(Capabilities, AValueThatIsNoArrayOfNumbersCreatesNoBlock) {
  AddMof(L"class Test_TextCapabilities { [key] string Id; string Capabilities[]; };"
         L"instance of Test_TextCapabilities { Id = \"texts\"; Capabilities = {\"50\", \"3\"}; };"
         L"instance of Test_TextCapabilities { Id = \"null\"; };");
  for (const wchar_t* pszId : {L"texts", L"null"}) {
    CAdapter cAdapter;
    EXPECT_EQ(m_pAccesor->GetAdapterCapabilities(std::wstring(L"Test_TextCapabilities.Id=\"") + pszId + L"\"",
                                                 cAdapter),
              WBEM_E_FAILED);
    EXPECT_EQ(cAdapter.m_pAdapterCapabilities, nullptr);
  }
  EXPECT_EQ(CountLogged("vAdapterCapabilities.vt - NA"), 2u);
}

TEST_F(Capabilities, ARecordWithABlockOrAnEmptyPathIsRefused) {
  SetCapabilities(L"{41}");
  CAdapter cAdapter;
  ASSERT_EQ(m_pAccesor->GetAdapterCapabilities(m_sPath, cAdapter), S_OK);
  AdapterCapabilities* pFirst = cAdapter.m_pAdapterCapabilities;
  SetCapabilities(L"{43}");
  EXPECT_EQ(m_pAccesor->GetAdapterCapabilities(m_sPath, cAdapter), E_FAIL);
  EXPECT_EQ(cAdapter.m_pAdapterCapabilities, pFirst);
  EXPECT_EQ(SetFlags(*pFirst), std::vector<UINT>{0});

  CAdapter cOther;
  sim::wbem::ClearJournal();
  EXPECT_EQ(m_pAccesor->GetAdapterCapabilities(L"", cOther), E_FAIL);
  EXPECT_EQ(cOther.m_pAdapterCapabilities, nullptr);
  EXPECT_TRUE(sim::wbem::Journal().empty());
  EXPECT_TRUE(Logged("((wsAdapterID.empty()) || (NULL != rAdapter.m_pAdapterCapabilities))"));
}

TEST_F(Capabilities, TheReadAsksForAllDataAndReturnsTheFailuresOfItsCalls) {
  SetCapabilities(L"{41}");
  {
    ATL::CComPtr<IWbemContext> pContext;
    pContext.Attach(m_pAccesor->GetContext());
    m_pAccesor->ChangeContext(pContext, 72, 0);
  }
  CAdapter cAdapter;
  ASSERT_EQ(m_pAccesor->GetAdapterCapabilities(m_sPath, cAdapter), S_OK);
  auto vGets = sim::wbem::Calls(L"GetObject");
  ASSERT_EQ(vGets.size(), 1u);
  EXPECT_EQ(datest::CallContextText(vGets[0], L"Sulan_PartialData"), L"-1");

  const struct {
    const char* pszWhat;
    void (*pfnArm)();
    HRESULT hExpected;
  } kFailures[] = {
      {"instance fetch", [] { sim::wbem::FailCall(L"GetObject", WBEM_E_NOT_FOUND); }, WBEM_E_NOT_FOUND},
      {"property read", [] { sim::wbem::FailPropertyRead(L"Capabilities", WBEM_E_ACCESS_DENIED); },
       WBEM_E_ACCESS_DENIED},
  };
  for (const auto& c : kFailures) {
    c.pfnArm();
    CAdapter cFailed;
    EXPECT_EQ(m_pAccesor->GetAdapterCapabilities(m_sPath, cFailed), c.hExpected) << c.pszWhat;
    EXPECT_EQ(cFailed.m_pAdapterCapabilities, nullptr) << c.pszWhat;
  }
  CAdapter cUnconnectedRecord;
  CAccesor cUnconnected(L"127.0.0.1");
  EXPECT_EQ(cUnconnected.GetAdapterCapabilities(m_sPath, cUnconnectedRecord), WBEM_E_FAILED);
}

}  // namespace
