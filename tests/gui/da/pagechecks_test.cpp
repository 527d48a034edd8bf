// The adapter questions of the pages: an NDIS 6 driver, a 10/100 adapter.
#include <sim/system.h>

#include "maker_fixture.h"
#include "pagechecks.h"

namespace {

using datest::AdapterPath;
using datest::MakerProviderTest;

constexpr wchar_t kGuid[] = L"{3486D5C3-C568-42CE-B78E-BB5AA6050C01}";

class PageChecks : public MakerProviderTest {
 protected:
  std::wstring m_sPath = AdapterPath(kGuid);
};

TEST_F(PageChecks, TenHundredAdapterNeedsAPositiveAndNoNegativeMatch) {
  const struct {
    const char* pszWhat;
    const wchar_t* pszCodes;  // 32, 33: 10/100; 34: gigabit; 35: 10 gigabit
    bool bExpected;
  } kCases[] = {
      {"first 10/100 code", L"{32}", true},
      {"second 10/100 code", L"{50, 33}", true},
      {"10/100 and gigabit", L"{33, 34}", false},
      {"10/100 and 10 gigabit", L"{32, 35}", false},
      {"gigabit only", L"{34}", false},
      {"no speed code", L"{}", false},
  };
  for (const auto& c : kCases) {
    sim::wbem::DeleteInstance(datest::kProviderNamespace, datest::AdapterRelPath(kGuid));
    AddAdapter(kGuid, std::wstring(L"Capabilities = ") + c.pszCodes + L";");
    EXPECT_EQ(IsKesta100Adapter(m_pAccesor.get(), m_sPath), c.bExpected) << c.pszWhat;
  }
  EXPECT_EQ(CountLogged("IsKesta100Adapter():: bNegativeMatchFor10_100"), 3u);
  EXPECT_EQ(CountLogged("IsKesta100Adapter():: bPositiveMatchFor10_100"), 4u);
}

TEST_F(PageChecks, TenHundredAdapterIsFalseWithoutAnswer) {
  EXPECT_FALSE(IsKesta100Adapter(nullptr, m_sPath));
  EXPECT_TRUE(Logged("IsKesta100Adapter():: Accesor Null"));

  // No adapter has the path.
  EXPECT_FALSE(IsKesta100Adapter(m_pAccesor.get(), m_sPath));
  EXPECT_EQ(CountLogged("GetAdapterCapabilities failed 0x80041002"), 1u);
}

TEST_F(PageChecks, NdisSixNeedsAMajorVersionOfSixOrMore) {
  const struct {
    const char* pszWhat;
    const wchar_t* pszVersion;
    bool bExpected;
  } kCases[] = {
      {"6.30", L"NDISMajorVersion = 6; NDISMinorVersion = 30;", true},
      {"10.0", L"NDISMajorVersion = 10; NDISMinorVersion = 0;", true},
      {"5.1", L"NDISMajorVersion = 5; NDISMinorVersion = 1;", false},
      {"no major number", L"NDISMajorVersion = NULL;", false},
  };
  for (const auto& c : kCases) {
    sim::wbem::DeleteInstance(datest::kProviderNamespace, datest::AdapterRelPath(kGuid));
    AddAdapter(kGuid, c.pszVersion);
    EXPECT_EQ(IsNDIS6_DriverLoaded(m_sPath, m_pAccesor.get()), c.bExpected) << c.pszWhat;
  }
}

TEST_F(PageChecks, NdisSixIsFalseWhenTheVersionCannotBeAsked) {
  AddAdapter(kGuid);
  sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"GetNDISVersion");
  EXPECT_FALSE(IsNDIS6_DriverLoaded(m_sPath, m_pAccesor.get()));
  EXPECT_TRUE(Logged("IsNDIS6_DriverLoaded() - GetNDIS_Version() FAILED:  Error = 80041004"));
  EXPECT_FALSE(IsNDIS6_DriverLoaded(m_sPath, nullptr));

  // Before Windows NT 6.0 there is no NDIS 6 to ask about.
  sim::system::SetVersion(5, 2, 3790);
  sim::wbem::ClearJournal();
  EXPECT_FALSE(IsNDIS6_DriverLoaded(m_sPath, m_pAccesor.get()));
  EXPECT_TRUE(sim::wbem::Calls(L"ExecMethod").empty());
}

}  // namespace
