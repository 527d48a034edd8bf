// Storage, driver and identify facts of an adapter, each a method of its instance:
// GetHbaPath, GetNDIS_Version, GetiSCSI_Info, IsFcoePagingFileLocatedOnTarget and
// IdentifyAdapter.
#include <functional>

#include "adapter_queries_fixture.h"

namespace {

using datest::AdapterQueriesTest;
namespace wb = winplat::wbem;

constexpr wchar_t kGuid[] = L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";
constexpr UINT kNone = 0xFFFFFFFF;

class AdapterMethods : public AdapterQueriesTest {
 protected:
  void SetUp() override {
    AdapterQueriesTest::SetUp();
    AddAdapter(kGuid);
    m_sPath = datest::AdapterPath(kGuid);
  }

  std::wstring m_sPath;
};

TEST_F(AdapterMethods, NdisVersionGivesBothNumbersOrNoneWhereTheProviderGivesNone) {
  const struct {
    const char* pszWhat;
    wb::Value vMajor;
    wb::Value vMinor;
    UINT uMajor;
    UINT uMinor;
  } kCases[] = {
      {"both", wb::Value::Int(CIM_UINT32, 6), wb::Value::Int(CIM_UINT32, 30), 6, 30},
      {"none", wb::Value::Null(CIM_UINT32), wb::Value::Null(CIM_UINT32), kNone, kNone},
      {"major only", wb::Value::Int(CIM_UINT32, 5), wb::Value::Null(CIM_UINT32), 5, kNone},
  };
  for (const auto& c : kCases) {
    Answer(L"GetNDISVersion", {{L"dwMajorVersion", c.vMajor}, {L"dwMinorVersion", c.vMinor}});
    UINT uMajor = 1;
    UINT uMinor = 1;
    EXPECT_EQ(m_pAccesor->GetNDIS_Version(m_sPath, &uMajor, &uMinor), S_OK) << c.pszWhat;
    EXPECT_EQ(uMajor, c.uMajor) << c.pszWhat;
    EXPECT_EQ(uMinor, c.uMinor) << c.pszWhat;
  }
  auto vCalls = MethodCalls(L"GetNDISVersion");
  ASSERT_FALSE(vCalls.empty());
  EXPECT_EQ(vCalls[0].target, m_sPath);
  EXPECT_TRUE(sim::wbem::Calls(L"GetObject").empty()) << "a method without in-parameters needs no class";
}

TEST_F(AdapterMethods, AFailedMinorReadKeepsTheMajorNumber) {
  Answer(L"GetNDISVersion",
         {{L"dwMajorVersion", wb::Value::Int(CIM_UINT32, 6)}, {L"dwMinorVersion", wb::Value::Int(CIM_UINT32, 2)}});
  sim::wbem::FailPropertyRead(L"dwMinorVersion", WBEM_E_NOT_FOUND);
  UINT uMajor = 0;
  UINT uMinor = 0;
  EXPECT_EQ(m_pAccesor->GetNDIS_Version(m_sPath, &uMajor, &uMinor), WBEM_E_NOT_FOUND);
  EXPECT_EQ(uMajor, 6u);
  EXPECT_EQ(uMinor, kNone);
  EXPECT_TRUE(Logged("GetPropertyAsLong -> pAdapter_OutParams, L_PARAM_ETHERNETADAPTER_NDIS_MINORVERSION"));
}

TEST_F(AdapterMethods, IscsiAsksEnabledThenSupportedAndStopsAtTheFirstFailure) {
  Answer(L"IsiSCSIEnabled", {{L"iSCSIStatus", wb::Value::Int(CIM_UINT32, 2)}});
  Answer(L"IsiSCSISupported", {{L"bIsiSCSIOS", wb::Value::Bool(true)},
                               {L"bIsiSCSIPatch", wb::Value::Null(CIM_BOOLEAN)},
                               {L"bIsiSCSIHotFix", wb::Value::Bool(true)}});
  AdapteriSCSIInfo cInfo{true, true, true, 9};
  EXPECT_EQ(m_pAccesor->GetiSCSI_Info(m_sPath, cInfo), S_OK);
  EXPECT_TRUE(cInfo.bIsiSCSIOS);
  EXPECT_FALSE(cInfo.bIsiSCSIPatch) << "a null flag stays cleared";
  EXPECT_TRUE(cInfo.bIsiSCSIHotFix);
  EXPECT_EQ(cInfo.iSCSIStatus, 2);

  const struct {
    const char* pszWhat;
    std::function<void()> fnArm;
    HRESULT hExpected;
  } kFailures[] = {
      {"IsiSCSIEnabled fails",
       [] { sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"IsiSCSIEnabled"); },
       WBEM_E_PROVIDER_FAILURE},
      {"its status cannot be read", [] { sim::wbem::FailPropertyRead(L"iSCSIStatus", WBEM_E_NOT_FOUND); },
       WBEM_E_NOT_FOUND},
  };
  for (const auto& c : kFailures) {
    sim::wbem::ClearJournal();
    c.fnArm();
    cInfo = AdapteriSCSIInfo{true, true, true, 9};
    EXPECT_EQ(m_pAccesor->GetiSCSI_Info(m_sPath, cInfo), c.hExpected) << c.pszWhat;
    EXPECT_FALSE(cInfo.bIsiSCSIOS || cInfo.bIsiSCSIPatch || cInfo.bIsiSCSIHotFix) << c.pszWhat;
    EXPECT_EQ(cInfo.iSCSIStatus, 0) << c.pszWhat;
    EXPECT_TRUE(MethodCalls(L"IsiSCSISupported").empty()) << c.pszWhat;
  }

  sim::wbem::FailPropertyRead(L"bIsiSCSIPatch", WBEM_E_NOT_FOUND);
  EXPECT_EQ(m_pAccesor->GetiSCSI_Info(m_sPath, cInfo), WBEM_E_NOT_FOUND);
  EXPECT_TRUE(cInfo.bIsiSCSIOS) << "what was read before the failure stays";
  EXPECT_FALSE(cInfo.bIsiSCSIHotFix);
}

TEST_F(AdapterMethods, HbaPathIsEmptiedOnceTheMethodRanAndKeptWhenReturnValueFails) {
  const struct {
    const char* pszWhat;
    wb::Value vPath;
    const wchar_t* pszExpected;
  } kCases[] = {
      {"a path", wb::Value::Text(L"PCI\\VEN_B5A0&DEV_2648\\4&1C3A5E07&0&04E0"),
       L"PCI\\VEN_B5A0&DEV_2648\\4&1C3A5E07&0&04E0"},
      {"none", wb::Value::Null(CIM_STRING), L""},
  };
  for (const auto& c : kCases) {
    Answer(L"GetHbaPath", {{L"HbaPath", c.vPath}});
    std::wstring sPath = L"old";
    EXPECT_EQ(m_pAccesor->GetHbaPath(m_sPath, sPath), S_OK) << c.pszWhat;
    EXPECT_EQ(sPath, c.pszExpected) << c.pszWhat;
  }
  Answer(L"GetHbaPath", {{L"HbaPath", wb::Value::Text(L"PCI\\X")}});
  sim::wbem::FailPropertyRead(L"ReturnValue", WBEM_E_NOT_FOUND);
  std::wstring sPath;
  EXPECT_EQ(m_pAccesor->GetHbaPath(m_sPath, sPath), WBEM_E_NOT_FOUND);
  EXPECT_EQ(sPath, L"PCI\\X");
  EXPECT_TRUE(Logged("GetPropertyAsLong -> pAdapter_OutParams, L_METHOD_RETURN"));
}

TEST_F(AdapterMethods, PagingFileFlagIsWrittenOnlyAfterASuccessfulRead) {
  const struct {
    const char* pszWhat;
    wb::Value vFlag;
    bool bExpected;
  } kCases[] = {
      {"on a remote target", wb::Value::Bool(true), true},
      {"not", wb::Value::Bool(false), false},
      {"no answer", wb::Value::Null(CIM_BOOLEAN), false},
  };
  for (const auto& c : kCases) {
    Answer(L"IsFcoePagingFileLocatedOnTarget", {{L"bHasRemotePagingFile", c.vFlag}});
    bool bHas = !c.bExpected;
    EXPECT_EQ(m_pAccesor->IsFcoePagingFileLocatedOnTarget(m_sPath, &bHas), S_OK) << c.pszWhat;
    EXPECT_EQ(bHas, c.bExpected) << c.pszWhat;
  }
  sim::wbem::FailPropertyRead(L"bHasRemotePagingFile", WBEM_E_FAILED);
  bool bHas = true;
  EXPECT_EQ(m_pAccesor->IsFcoePagingFileLocatedOnTarget(m_sPath, &bHas), WBEM_E_FAILED);
  EXPECT_TRUE(bHas);
}

TEST_F(AdapterMethods, IdentifySendsTheDurationAndSucceedsWhateverTheProviderAnswers) {
  const struct {
    UINT nSeconds;
    wb::Value vReturn;
  } kCases[] = {
      {600, wb::Value::Int(CIM_UINT32, 0)},
      {0, wb::Value::Int(CIM_UINT32, 0)},
      {600, wb::Value::Int(CIM_UINT32, 0x80000001)},
      {600, wb::Value::Null(CIM_UINT32)},
  };
  for (const auto& c : kCases) {
    Answer(L"IdentifyAdapter", {{L"ReturnValue", c.vReturn}});
    sim::wbem::ClearJournal();
    EXPECT_EQ(m_pAccesor->IdentifyAdapter(m_sPath, c.nSeconds), S_OK) << c.nSeconds;
    auto vCalls = MethodCalls(L"IdentifyAdapter");
    ASSERT_EQ(vCalls.size(), 1u);
    EXPECT_EQ(vCalls[0].target, m_sPath);
    ASSERT_NE(vCalls[0].In(L"nSeconds"), nullptr);
    EXPECT_EQ(vCalls[0].In(L"nSeconds")->Number(), c.nSeconds);
  }
  sim::wbem::FailPropertyRead(L"ReturnValue", WBEM_E_NOT_FOUND);
  EXPECT_EQ(m_pAccesor->IdentifyAdapter(m_sPath, 0), WBEM_E_NOT_FOUND) << "an answer without ReturnValue";
}

// The path every method of the instance takes, by each of its ways out.
TEST_F(AdapterMethods, EachStepOfTheMethodCallReturnsItsOwnFailure) {
  Answer(L"GetHbaPath", {{L"HbaPath", wb::Value::Text(L"x")}});
  Answer(L"GetNDISVersion", {});
  Answer(L"IsiSCSIEnabled", {});
  Answer(L"IsiSCSISupported", {});
  Answer(L"IsFcoePagingFileLocatedOnTarget", {});
  Answer(L"IdentifyAdapter", {});
  struct Operation {
    const char* pszName;
    bool bFetchesClass;
    std::function<HRESULT(CAccesor&, const std::wstring&)> fnRun;
  };
  const Operation kOperations[] = {
      {"GetHbaPath", true,
       [](CAccesor& a, const std::wstring& p) {
         std::wstring s;
         return a.GetHbaPath(p, s);
       }},
      {"GetNDIS_Version", false,
       [](CAccesor& a, const std::wstring& p) {
         UINT u1 = 0, u2 = 0;
         return a.GetNDIS_Version(p, &u1, &u2);
       }},
      {"GetiSCSI_Info", false,
       [](CAccesor& a, const std::wstring& p) {
         AdapteriSCSIInfo c;
         return a.GetiSCSI_Info(p, c);
       }},
      {"IsFcoePagingFileLocatedOnTarget", true,
       [](CAccesor& a, const std::wstring& p) {
         bool b = false;
         return a.IsFcoePagingFileLocatedOnTarget(p, &b);
       }},
      {"IdentifyAdapter", true, [](CAccesor& a, const std::wstring& p) { return a.IdentifyAdapter(p, 600); }},
  };
  const struct {
    const char* pszWhat;
    bool bNeedsClassFetch;
    std::function<void()> fnArm;
    bool bEmptyPath;
    HRESULT hExpected;
  } kFailures[] = {
      {"empty path", false, [] {}, true, E_FAIL},
      {"class fetch", true, [] { sim::wbem::FailCall(L"GetObject", WBEM_E_ACCESS_DENIED); }, false,
       WBEM_E_ACCESS_DENIED},
      {"method", false, [] { sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE); }, false,
       WBEM_E_PROVIDER_FAILURE},
      {"status code of the class fetch, which is no failure", true,
       [] { sim::wbem::FailCall(L"GetObject", WBEM_S_FALSE); }, false, WBEM_E_FAILED},
  };
  for (const Operation& cOperation : kOperations) {
    for (const auto& c : kFailures) {
      if (c.bNeedsClassFetch && !cOperation.bFetchesClass) continue;
      sim::wbem::ClearJournal();
      c.fnArm();
      EXPECT_EQ(cOperation.fnRun(*m_pAccesor, c.bEmptyPath ? L"" : m_sPath), c.hExpected)
          << cOperation.pszName << ": " << c.pszWhat;
      if (c.bEmptyPath) {
        EXPECT_TRUE(sim::wbem::Journal().empty()) << cOperation.pszName;
      }
    }
  }

  CAccesor cUnconnected(L"127.0.0.1");
  for (const Operation& cOperation : kOperations)
    EXPECT_EQ(cOperation.fnRun(cUnconnected, m_sPath), WBEM_E_FAILED) << cOperation.pszName << ": unconnected";
}

TEST_F(AdapterMethods, AnEmptyPathHasAlreadyResetTheAnswers) {
  UINT uMajor = 1;
  UINT uMinor = 1;
  EXPECT_EQ(m_pAccesor->GetNDIS_Version(L"", &uMajor, &uMinor), E_FAIL);
  EXPECT_EQ(uMajor, kNone);
  EXPECT_EQ(uMinor, kNone);
  AdapteriSCSIInfo cInfo{true, true, true, 3};
  EXPECT_EQ(m_pAccesor->GetiSCSI_Info(L"", cInfo), E_FAIL);
  EXPECT_FALSE(cInfo.bIsiSCSIOS || cInfo.bIsiSCSIPatch || cInfo.bIsiSCSIHotFix);
  EXPECT_EQ(cInfo.iSCSIStatus, 0);
  EXPECT_TRUE(Logged("(wsAdapterID.empty())"));
}

}  // namespace
