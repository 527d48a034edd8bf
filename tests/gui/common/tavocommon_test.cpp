// Message boxes from the language library and the device state of an adapter, with its
// one warning per adapter and process.
#include <atlbase.h>
#include <sim/loader.h>
#include <sim/user32.h>

#include "../da/adapter_queries_fixture.h"
#include "devicestate_ids.h"
#include "tavocommon.h"

namespace {

using datest::AdapterPath;
using datest::Narrow;
namespace wb = winplat::wbem;

constexpr wchar_t kLanguageLibrary[] = L"C:\\Program Files\\Bramox\\QOR2\\Resource\\TavoLangENU.dll";
constexpr UINT kLongCaption = 9001;
constexpr UINT kLongText = 9002;
constexpr UINT kErrorBox = MB_OK | MB_ICONERROR;

// The language library as the module's resource instance, as the module's start makes it.
class LanguageLibraryTest : public datest::AdapterQueriesTest {
 protected:
  void SetUp() override {
    AdapterQueriesTest::SetUp();
    sim::loader::InstallFile(QOR_TAVOLANG_TEST_MODULE, kLanguageLibrary);
    m_hLanguage = LoadLibraryExW(kLanguageLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_hLanguage, nullptr);
    _AtlBaseModule.SetResourceInstance(m_hLanguage);
  }

  void TearDown() override {
    _AtlBaseModule.SetResourceInstance(nullptr);
    if (m_hLanguage) FreeLibrary(m_hLanguage);
    // The lists live as long as the module, which each test loads afresh.
    gRecoveryModeWarnedIds.clear();
    gStateBit2WarnedIds.clear();
    gSafeModeWarnedIds.clear();
    AdapterQueriesTest::TearDown();
  }

  std::wstring Text(UINT uId) const {
    CQorString wsText;
    wsText.LoadStringW(m_hLanguage, uId);
    return wsText;
  }

  void ExpectBox(UINT uCaptionId, UINT uTextId, UINT uStyle = kErrorBox) {
    sim::user32::ExpectMessageBox(Text(uTextId), Text(uCaptionId), uStyle, IDOK);
  }

  HMODULE m_hLanguage = nullptr;
};

TEST_F(LanguageLibraryTest, TheKindChoosesTheIconAndTextsAreCutToTheirBuffers) {
  const struct {
    UINT uKind;
    UINT uIcon;
  } kCases[] = {{0, MB_ICONERROR}, {1, MB_ICONWARNING}, {2, MB_ICONINFORMATION}, {7, MB_ICONWARNING}};
  for (const auto& c : kCases) {
    ExpectBox(IDS_SAFE_MODE_CAPTION, IDS_SAFE_MODE_TEXT, MB_OK | c.uIcon);
    DisplayMessage(nullptr, IDS_SAFE_MODE_CAPTION, IDS_SAFE_MODE_TEXT, c.uKind);
  }
  sim::user32::ExpectMessageBox(std::wstring(519, L'T'), std::wstring(259, L'C'), MB_OK | MB_ICONWARNING, IDOK);
  DisplayMessage(nullptr, kLongCaption, kLongText, 1);
  // An id the library lacks is an empty line.
  sim::user32::ExpectMessageBox(L"", L"", MB_OK | MB_ICONINFORMATION, IDOK);
  DisplayMessage(nullptr, 4711, 4712, 2);
  EXPECT_EQ(sim::user32::PendingMessageBoxes(), 0u);
}

class DeviceState : public LanguageLibraryTest {
 protected:
  // An adapter whose dynamic information says whether it is enabled.
  static CCommonAdapDeviceInfo Adapter(const std::wstring& wsGuid, bool bEnabled = true) {
    AddAdapter(wsGuid, bEnabled ? L"AdapterStatus = 2;" : L"AdapterStatus = 0;");
    CCommonAdapDeviceInfo cAdapter;
    cAdapter.SetCommonAdapDeviceInfo(wsGuid.c_str(), AdapterPath(wsGuid));
    return cAdapter;
  }

  void AnswerBits(const wb::Value& vBits) { Answer(L"GetAdapterStateBitmask", {{L"State", vBits}}); }
  void AnswerState(long long nState) { Answer(L"GetAdapterState", {{L"State", wb::Value::Int(CIM_UINT32, nState)}}); }

  static std::wstring Guid(int nIndex) {
    std::wstring wsNumber = std::to_wstring(nIndex);
    wsNumber.insert(0, 12 - wsNumber.size(), L'0');
    return L"{00000000-0000-4000-8000-" + wsNumber + L"}";
  }
};

TEST_F(DeviceState, StateBitsGiveOneCodeAndTheirMessagesInOrder) {
  struct Box {
    UINT uCaption;
    UINT uText;
  };
  const Box kRecovery{IDS_RECOVERY_MODE_CAPTION, IDS_RECOVERY_MODE_TEXT};
  const Box kWarning{IDS_STATE_WARNING_CAPTION, IDS_STATE_WARNING_TEXT};
  const Box kSafe{IDS_SAFE_MODE_CAPTION, IDS_SAFE_MODE_TEXT};
  const struct {
    const char* pszWhat;
    wb::Value vBits;
    bool bEnabled;
    int nCode;
    std::vector<Box> vBoxes;
  } kCases[] = {
      {"no bit", wb::Value::Int(CIM_UINT32, 0), true, 0, {}},
      {"recovery mode", wb::Value::Int(CIM_UINT32, 0x1), true, 3, {kRecovery}},
      {"warning state", wb::Value::Int(CIM_UINT32, 0x2), true, 4, {kWarning}},
      {"safe mode", wb::Value::Int(CIM_UINT32, 0x4), true, 5, {kSafe}},
      {"warning and safe mode", wb::Value::Int(CIM_UINT32, 0x2 | 0x4), true, 5, {kWarning, kSafe}},
      {"recovery and safe mode", wb::Value::Int(CIM_UINT32, 0x1 | 0x4), true, 3, {kRecovery}},
      {"no answer: every bit", wb::Value::Null(CIM_UINT32), true, 3, {kRecovery}},
      {"disabled, no bit", wb::Value::Int(CIM_UINT32, 0), false, 1, {}},
      {"disabled in recovery mode", wb::Value::Int(CIM_UINT32, 0x1), false, 1, {kRecovery}},
      {"disabled in safe mode", wb::Value::Int(CIM_UINT32, 0x4), false, 1, {kSafe}},
  };
  int nAdapter = 0;
  for (const auto& c : kCases) {
    AnswerBits(c.vBits);
    CCommonAdapDeviceInfo cAdapter = Adapter(Guid(++nAdapter), c.bEnabled);
    for (const Box& cBox : c.vBoxes) ExpectBox(cBox.uCaption, cBox.uText);
    EXPECT_EQ(GetDeviceStateBitmask(cAdapter, m_pAccesor.get(), nullptr, false), c.nCode) << c.pszWhat;
    EXPECT_EQ(sim::user32::PendingMessageBoxes(), 0u) << c.pszWhat;
  }
  ASSERT_FALSE(MethodCalls(L"GetAdapterStateBitmask").empty());
  EXPECT_EQ(MethodCalls(L"GetAdapterStateBitmask").back().In(L"Adapter")->Text(), Guid(nAdapter));
}

TEST_F(DeviceState, AMessageComesOncePerAdapterUnlessForced) {
  AnswerBits(wb::Value::Int(CIM_UINT32, 0x2));
  CCommonAdapDeviceInfo cFirst = Adapter(Guid(1));
  CCommonAdapDeviceInfo cSecond = Adapter(Guid(2));
  ExpectBox(IDS_STATE_WARNING_CAPTION, IDS_STATE_WARNING_TEXT);
  EXPECT_EQ(GetDeviceStateBitmask(cFirst, m_pAccesor.get(), nullptr, false), 4);
  EXPECT_EQ(GetDeviceStateBitmask(cFirst, m_pAccesor.get(), nullptr, false), 4);
  EXPECT_EQ(sim::user32::MessageBoxes().size(), 1u);

  // Another adapter gets its own message; a forced check shows it again and records the
  // adapter once more.
  ExpectBox(IDS_STATE_WARNING_CAPTION, IDS_STATE_WARNING_TEXT);
  EXPECT_EQ(GetDeviceStateBitmask(cSecond, m_pAccesor.get(), nullptr, false), 4);
  ExpectBox(IDS_STATE_WARNING_CAPTION, IDS_STATE_WARNING_TEXT);
  EXPECT_EQ(GetDeviceStateBitmask(cFirst, m_pAccesor.get(), nullptr, true), 4);
  EXPECT_EQ(gStateBit2WarnedIds, (std::vector<CQorString>{Guid(1).c_str(), Guid(2).c_str(), Guid(1).c_str()}));
  EXPECT_TRUE(gRecoveryModeWarnedIds.empty());
  EXPECT_TRUE(gSafeModeWarnedIds.empty());
}

TEST_F(DeviceState, BothOperationsShareTheRecoveryList) {
  AnswerBits(wb::Value::Int(CIM_UINT32, 0x1));
  AnswerState(3);
  CCommonAdapDeviceInfo cAdapter = Adapter(Guid(1));
  ExpectBox(IDS_RECOVERY_MODE_CAPTION, IDS_RECOVERY_MODE_TEXT);
  EXPECT_EQ(GetDeviceStateBitmask(cAdapter, m_pAccesor.get(), nullptr, false), 3);
  EXPECT_EQ(GetDeviceState(cAdapter, m_pAccesor.get(), nullptr, IDS_RECOVERY_MODE_TEXT, false), 3);
  EXPECT_EQ(sim::user32::MessageBoxes().size(), 1u);

  // The other way round, with the caller's own text.
  CCommonAdapDeviceInfo cOther = Adapter(Guid(2));
  ExpectBox(IDS_RECOVERY_MODE_CAPTION, IDS_SAFE_MODE_TEXT);
  EXPECT_EQ(GetDeviceState(cOther, m_pAccesor.get(), nullptr, IDS_SAFE_MODE_TEXT, false), 3);
  EXPECT_EQ(GetDeviceStateBitmask(cOther, m_pAccesor.get(), nullptr, false), 3);
  EXPECT_EQ(sim::user32::MessageBoxes().size(), 2u);
}

TEST_F(DeviceState, TheAdapterStateGivesRecoveryDisabledOrUsable) {
  const struct {
    const char* pszWhat;
    long long nState;
    bool bEnabled;
    UINT uTextId;
    int nCode;
    bool bBox;
  } kCases[] = {
      {"recovery mode", 3, true, IDS_RECOVERY_MODE_TEXT, 3, true},
      {"recovery mode, no text: silent", 3, true, 0, 3, false},
      {"recovery mode wins over disabled", 3, false, IDS_RECOVERY_MODE_TEXT, 3, true},
      {"another state, disabled", 1, false, IDS_RECOVERY_MODE_TEXT, 1, false},
      {"another state, enabled", 2, true, IDS_RECOVERY_MODE_TEXT, 0, false},
  };
  int nAdapter = 0;
  for (const auto& c : kCases) {
    AnswerState(c.nState);
    CCommonAdapDeviceInfo cAdapter = Adapter(Guid(++nAdapter), c.bEnabled);
    if (c.bBox) ExpectBox(IDS_RECOVERY_MODE_CAPTION, c.uTextId);
    EXPECT_EQ(GetDeviceState(cAdapter, m_pAccesor.get(), nullptr, c.uTextId, false), c.nCode) << c.pszWhat;
    EXPECT_EQ(sim::user32::PendingMessageBoxes(), 0u) << c.pszWhat;
  }
  // The silent check recorded nobody.
  EXPECT_EQ(gRecoveryModeWarnedIds, (std::vector<CQorString>{Guid(1).c_str(), Guid(3).c_str()}));
}

TEST_F(DeviceState, NoAccessorOrNoAnswerMeansUsable) {
  CCommonAdapDeviceInfo cAdapter = Adapter(Guid(1));
  sim::wbem::ClearJournal();
  EXPECT_EQ(GetDeviceState(cAdapter, nullptr, nullptr, IDS_RECOVERY_MODE_TEXT, true), 0);
  EXPECT_EQ(GetDeviceStateBitmask(cAdapter, nullptr, nullptr, true), 0);
  EXPECT_TRUE(sim::wbem::Calls(L"ExecMethod").empty());

  // A failed state query leaves the state unknown, which is no recovery mode; a failed
  // read of the dynamic information keeps the code.
  sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, 1, L"GetAdapterState");
  EXPECT_EQ(GetDeviceState(cAdapter, m_pAccesor.get(), nullptr, IDS_RECOVERY_MODE_TEXT, false), 0);
  CCommonAdapDeviceInfo cMissing;
  cMissing.SetCommonAdapDeviceInfo(Guid(9).c_str(), AdapterPath(Guid(9)));
  AnswerState(2);
  EXPECT_EQ(GetDeviceState(cMissing, m_pAccesor.get(), nullptr, IDS_RECOVERY_MODE_TEXT, false), 0);
  EXPECT_TRUE(Logged("GetAdapterDynamicInfo() call FAILED"));
}

TEST(BrandingResource, EveryAdapterShowsTheLogo) {
  EXPECT_EQ(GetBrandingResourceId(L""), 101u);
  EXPECT_EQ(GetBrandingResourceId(AdapterPath(L"{00000000-0000-4000-8000-000000000001}")), 101u);
}

}  // namespace
