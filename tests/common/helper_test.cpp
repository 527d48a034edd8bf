#include "helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/loader.h>
#include <sim/registry.h>
#include <sim/sim.h>
#include <sim/system.h>

#include <algorithm>
#include <string>
#include <vector>

#include "helper_fixture.h"
#include "log_fixture.h"
#include "netshell_ids.h"

namespace {

using qortest::InSystemDir;
using qortest::kModuleKeyPath;
using qortest::kSuiteKeyPath;
using qortest::Product;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Any module of the build will do where only its path is looked at.
const char* const kAnyModule = QOR_NETSHELL_MODULE;

std::string Narrow(const std::wstring& wsText) { return std::string(wsText.begin(), wsText.end()); }

TEST(HelperTest, TVLoadLibraryLoadsEachFamilyFromItsFolder) {
  const std::vector<std::pair<const wchar_t*, const wchar_t*>> vTeamAgent = {
      {L"TeamPrv", L"C:\\Program Files\\Bramox\\QOR2\\Agent\\TeamPrv.dll"}};
  const std::vector<std::pair<const wchar_t*, const wchar_t*>> vAdapterAgent = {
      {L"AdapterPrv", L"C:\\Agents\\AdapterPrv"}};
  struct Case {
    const char* pszWhat;
    const wchar_t* pszLibrary;
    Product cProduct;
    const wchar_t* pszPath;  // null: nothing is loaded
    // Below the system folder: where the search order would find what a load of the
    // unchecked path would ask for.
    const wchar_t* pszDecoy = nullptr;
  } cases[] = {
      {"sibling page under the install folder", L"TAVO\\TeamPane.dll", {},
       L"C:\\Program Files\\Bramox\\TAVO\\TeamPane.DLL"},
      {"install folder with its backslash", L"TAVO\\VlanPane.dll", {.pszInstallDir = L"C:\\Program Files\\Bramox\\"},
       L"C:\\Program Files\\Bramox\\TAVO\\VlanPane.DLL"},
      {"page name in any case", L"bootpane", {}, L"C:\\Program Files\\Bramox\\TAVO\\bootpane.DLL"},
      {"shared language library: folder and extension replaced", L"C:\\Elsewhere\\CommonLangENU.dll", {},
       L"C:\\Program Files\\Bramox\\Wendix\\Resource\\CommonLangENU.DLL"},
      {"lower-case code strips an upper-case one", L"CommonLangENU", {.pszInstalledLang = L"enu"},
       L"C:\\Program Files\\Bramox\\Wendix\\Resource\\CommonLangENU.DLL"},
      {"local language when setup recorded none", L"CommonLangDEU", {.pszInstalledLang = nullptr, .pszLocalLanguage = L"DEU"},
       L"C:\\Program Files\\Bramox\\Wendix\\Resource\\CommonLangDEU.DLL"},
      {"installed language comes before the local one", L"CommonLangDEU",
       {.pszInstalledLang = L"ENU", .pszLocalLanguage = L"DEU"}, nullptr},
      {"no language: the code stays in the base", L"CommonLangENU", {.pszInstalledLang = nullptr}, nullptr},
      {"the bare base name", L"CommonLang.dll", {}, L"C:\\Program Files\\Bramox\\Wendix\\Resource\\CommonLang.DLL"},
      {"branding library in the resource folder", L"SkinLang.dll", {},
       L"C:\\Program Files\\Bramox\\QOR2\\Resource\\SkinLang.DLL"},
      {"page language library with its code", L"TavoLangENU.DLL", {},
       L"C:\\Program Files\\Bramox\\QOR2\\Resource\\TavoLangENU.DLL"},
      {"provider under the suite's agent folder", L"TeamProvider", {},
       L"C:\\Program Files\\Bramox\\QOR2\\Agent\\TeamProvider.DLL"},
      {"agent's own value is the library", L"TeamPrv", {.vAgents = vTeamAgent},
       L"C:\\Program Files\\Bramox\\QOR2\\Agent\\TeamPrv.dll"},
      {"agent without its key", L"TeamPrv", {}, nullptr},
      {"adapter agent by its own key", L"AdapterPrv", {.vAgents = vAdapterAgent}, L"C:\\Agents\\AdapterPrv.DLL"},
      {"adapter agent falls back to the agent folder", L"AdapterPrv", {},
       L"C:\\Program Files\\Bramox\\QOR2\\Agent\\AdapterPrv.DLL"},
      {"rich edit from the system folder", L"riched32", {}, L"C:\\Windows\\System32\\riched32.DLL"},
      {"network shell in lower case", L"netshell", {}, L"C:\\Windows\\System32\\netshell.DLL"},
      {"network shell in upper case", L"NETSHELL.DLL", {}, L"C:\\Windows\\System32\\NETSHELL.DLL"},
      {"device manager", L"devmgr.dll", {}, L"C:\\Windows\\System32\\devmgr.DLL"},
      {"the module itself", L"QOR2TAVO", {}, L"C:\\Windows\\System32\\QOR2TAVO.DLL"},
      {"network configuration library", L"netcfgx.dll", {}, L"C:\\Windows\\System32\\netcfgx.DLL"},
      {"no family", L"Unknown.dll", {}, nullptr},
      {"install folder not recorded", L"TAVO\\TeamPane.dll", {.pszInstallDir = nullptr}, nullptr},
      {"empty install folder", L"TAVO\\TeamPane.dll", {.pszInstallDir = L""}, nullptr, L"TAVO\\TeamPane.DLL"},
      {"relative install folder", L"TAVO\\TeamPane.dll", {.pszInstallDir = L"Bramox"}, nullptr,
       L"Bramox\\TAVO\\TeamPane.DLL"},
      {"folder on a drive without a root", L"SkinLang", {.pszResourcePath = L"C:Bramox"}, nullptr},
      {"relative agent value", L"TeamPrv", {.vAgents = {{L"TeamPrv", L"TeamPrv.dll"}}}, nullptr, L"TeamPrv.dll"},
  };
  for (const Case& c : cases) {
    sim::Reset();
    qortest::Install(c.cProduct);
    std::wstring wsName = c.pszLibrary;
    wsName = wsName.substr(wsName.find_last_of(L'\\') + 1);
    if (wsName.find(L'.') == std::wstring::npos) wsName += L".DLL";
    // Where the system's search would find the library: never taken.
    sim::loader::InstallFile(kAnyModule, InSystemDir(c.pszDecoy ? c.pszDecoy : wsName.c_str()));
    if (c.pszPath) sim::loader::InstallFile(kAnyModule, c.pszPath);

    CHelper cHelper;
    SetLastError(0);
    HMODULE hModule = cHelper.TVLoadLibrary(c.pszLibrary);
    if (!c.pszPath) {
      EXPECT_EQ(hModule, nullptr) << c.pszWhat << ": loaded " << Narrow(qortest::ModulePath(hModule));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << c.pszWhat;
      EXPECT_EQ(qortest::LoadedModuleCount(), 0u) << c.pszWhat;
      continue;
    }
    ASSERT_NE(hModule, nullptr) << c.pszWhat << ": " << GetLastError();
    EXPECT_EQ(qortest::ModulePath(hModule), c.pszPath) << c.pszWhat;
    FreeLibrary(hModule);
  }
}

TEST(HelperTest, TVLoadResourceLibraryMapsOnlyTheResourcesOfAFamilysLibrary) {
  qortest::Install({});
  const std::wstring wsPath = L"C:\\Program Files\\Bramox\\QOR2\\Resource\\TavoLangENU.DLL";
  sim::loader::InstallFile(kAnyModule, wsPath);
  sim::loader::InstallFile(kAnyModule, InSystemDir(L"Unknown.dll"));
  CHelper cHelper;

  HMODULE hModule = cHelper.TVLoadResourceLibrary(L"TavoLangENU");
  ASSERT_NE(hModule, nullptr) << GetLastError();
  EXPECT_TRUE(LDR_IS_RESOURCE(hModule));
  std::vector<sim::loader::LoadedModule> vLoaded = sim::loader::LoadedModules();
  ASSERT_EQ(vLoaded.size(), 1u);
  EXPECT_EQ(vLoaded[0].path, wsPath);
  EXPECT_TRUE(vLoaded[0].dataFile);
  FreeLibrary(hModule);

  SetLastError(0);
  EXPECT_EQ(cHelper.TVLoadResourceLibrary(L"Unknown.dll"), nullptr) << "no family: not searched for";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(qortest::LoadedModuleCount(), 0u);
}

TEST(HelperTest, StripLibraryNameSplitsFolderExtensionAndLanguage) {
  struct Case {
    const char* pszWhat;
    const wchar_t* pszInput;
    const wchar_t* pszInstalledLang;
    const wchar_t* pszLocalLanguage;
    const wchar_t* pszName;
    const wchar_t* pszBase;
  } cases[] = {
      {"folder, code and extension", L"C:\\Res\\CommonLangENU.dll", L"ENU", nullptr, L"CommonLangENU", L"CommonLang"},
      {"only the last folder stays away", L"a\\b\\c\\TeamPane.DlL", L"ENU", nullptr, L"TeamPane", L"TeamPane"},
      {"extension only at the end", L"My.dll.txt", L"ENU", nullptr, L"My.dll.txt", L"My.dll.txt"},
      {"code in another case", L"TavoLangdeu", L"DEU", nullptr, L"TavoLangdeu", L"TavoLang"},
      {"code only at the end", L"ENUTavoLang", L"ENU", nullptr, L"ENUTavoLang", L"ENUTavoLang"},
      {"empty code removes nothing", L"TavoLangENU", L"", L"ENU", L"TavoLangENU", L"TavoLangENU"},
      {"local language as the fallback", L"TavoLangJPN", nullptr, L"JPN", L"TavoLangJPN", L"TavoLang"},
      {"English, every library's fallback, for another language", L"TavoLangENU", L"DEU", nullptr, L"TavoLangENU",
       L"TavoLang"},
      {"only one code comes off", L"TavoLangENUDEU", L"DEU", nullptr, L"TavoLangENUDEU", L"TavoLangENU"},
      {"no language recorded", L"TavoLangENU", nullptr, nullptr, L"TavoLangENU", L"TavoLangENU"},
      {"a name that is only the code", L"ENU.dll", L"ENU", nullptr, L"ENU", L""},
  };
  for (const Case& c : cases) {
    sim::Reset();
    qortest::Install({.pszInstalledLang = c.pszInstalledLang, .pszLocalLanguage = c.pszLocalLanguage});
    CHelper cHelper;
    CQorString wsName = L"previous";
    CQorString wsBase = L"previous";
    EXPECT_TRUE(cHelper.StripLibraryName(c.pszInput, wsName, wsBase)) << c.pszWhat;
    EXPECT_EQ(wsName, c.pszName) << c.pszWhat;
    EXPECT_EQ(wsBase, c.pszBase) << c.pszWhat;
  }
}

// The helpers with the module log written, for their log lines.
class HelperLogTest : public qortest::LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
  }

  // An empty machine and an empty log, for the next case of a table.
  static void FreshMachine() {
    sim::Reset();
    RestartModuleLog();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
  }

  // The log's lines without the tracer's and the registry wrapper's.
  static std::vector<std::string> LogLines() {
    std::vector<std::string> vLines;
    for (const std::string& sLine : Messages(qortest::InTemp()))
      if (sLine.rfind("ENTRY:", 0) != 0 && sLine.rfind("EXIT:", 0) != 0 && sLine.rfind("CQorRegKey", 0) != 0)
        vLines.push_back(sLine);
    return vLines;
  }

  // The tracer's exit line of a function.
  static bool Exited(const std::string& sLine) {
    std::vector<std::string> vMessages = Messages(qortest::InTemp());
    return std::find(vMessages.begin(), vMessages.end(), sLine) != vMessages.end();
  }
};

TEST_F(HelperLogTest, TVLoadLibraryOfNoFamilyLogsAndLoadsNothing) {
  qortest::Install({});
  sim::loader::InstallFile(kAnyModule, InSystemDir(L"Unknown.dll"));
  CHelper cHelper;
  EXPECT_EQ(cHelper.TVLoadLibrary(L"Unknown.dll"), nullptr);
  std::vector<std::string> vLines = LogLines();
  ASSERT_EQ(vLines.size(), 1u);
  EXPECT_THAT(vLines[0], HasSubstr("common\\src\\helper.cpp ("));
  EXPECT_THAT(vLines[0], HasSubstr("): ERROR:  Unable to find path to library!  Defaulting to no path Unknown.dll"));
}

TEST_F(HelperLogTest, TVLoadLibraryOfAFamilyWithoutItsFolderNamesTheMissingValue) {
  qortest::Install({.pszInstallDir = nullptr});
  CHelper cHelper;
  EXPECT_EQ(cHelper.TVLoadLibrary(L"TAVO\\DiagPane.dll"), nullptr);
  std::vector<std::string> vLines = LogLines();
  ASSERT_EQ(vLines.size(), 2u);
  EXPECT_EQ(vLines[0], "GetPathFromRegistry() - Unable to open the registry value - exiting");
  EXPECT_THAT(vLines[1], HasSubstr("Defaulting to no path TAVO\\DiagPane.dll"));
}

TEST_F(HelperLogTest, GetPathFromRegistryReadsATextValue) {
  sim::registry::SetString(kSuiteKeyPath, L"InstalledDir", L"C:\\Program Files\\Bramox\\QOR2");
  struct Case {
    const char* pszWhat;
    const wchar_t* pszKey;
    const wchar_t* pszValue;
    bool bRead;
    const wchar_t* pszPath;  // null: not read
    const char* pszLine;
  } cases[] = {
      {"present", L"SOFTWARE\\BRAMOX\\Network_Services\\QOR2", L"InstalledDir", true, L"C:\\Program Files\\Bramox\\QOR2",
       nullptr},
      {"key in another case", L"software\\bramox\\NETWORK_SERVICES\\qor2", L"installeddir", true,
       L"C:\\Program Files\\Bramox\\QOR2", nullptr},
      {"no key", L"SOFTWARE\\BRAMOX\\Nothing", L"InstalledDir", false, nullptr,
       "GetPathFromRegistry() - Unable to open the registry key - exiting"},
      {"no value", L"SOFTWARE\\BRAMOX\\Network_Services\\QOR2", L"Nothing", false, nullptr,
       "GetPathFromRegistry() - Unable to open the registry value - exiting"},
  };
  CHelper cHelper;
  size_t nLines = 0;
  for (const Case& c : cases) {
    CQorString wsPath = L"previous";
    EXPECT_EQ(cHelper.GetPathFromRegistry(c.pszKey, c.pszValue, wsPath), c.bRead) << c.pszWhat;
    if (c.pszPath) {
      EXPECT_EQ(wsPath, c.pszPath) << c.pszWhat;
    }
    std::vector<std::string> vLines = LogLines();
    ASSERT_EQ(vLines.size(), nLines + (c.pszLine ? 1 : 0)) << c.pszWhat;
    if (c.pszLine) {
      EXPECT_EQ(vLines.back(), c.pszLine) << c.pszWhat;
    }
    nLines = vLines.size();
  }
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
}

TEST(HelperTest, SetupTextsOfTheSuiteAndTheModuleKey) {
  qortest::Install({.pszInstalledLang = L"DEU", .pszLocalLanguage = L"JPN",
                    .vAgents = {{L"CorePrv", L"C:\\Agents\\CorePrv.dll"}}});
  sim::registry::SetString(kModuleKeyPath, L"FamilyVersion", L"27.4");
  CHelper cHelper;
  CQorString wsText;
  EXPECT_EQ(cHelper.GetInstalledLangShortString(wsText), 0);
  EXPECT_EQ(wsText, L"DEU");
  EXPECT_EQ(CHelper::GetLocalLanguage(wsText), 0);
  EXPECT_EQ(wsText, L"JPN");
  EXPECT_TRUE(cHelper.GetFamilyVersion(wsText));
  EXPECT_EQ(wsText, L"27.4");
  EXPECT_TRUE(cHelper.GetAgentInstalledDir(L"CorePrv", wsText));
  EXPECT_EQ(wsText, L"C:\\Agents\\CorePrv.dll");
  EXPECT_FALSE(cHelper.GetAgentInstalledDir(L"BootPrv", wsText));

  sim::Reset();
  EXPECT_EQ(cHelper.GetInstalledLangShortString(wsText), -1);
  EXPECT_EQ(CHelper::GetLocalLanguage(wsText), -1);
  EXPECT_FALSE(cHelper.GetFamilyVersion(wsText));
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
}

TEST(HelperTest, OEMCustomizeableSharesABitWithTheMaskAndIsOnlyRead) {
  struct Case {
    const char* pszWhat;
    bool bKey;
    DWORD dwType;
    DWORD dwValue;
    DWORD dwMask;
    bool bResult;
  } cases[] = {
      {"bit set", true, REG_DWORD, 0x6, 0x2, true},
      {"other bits only", true, REG_DWORD, 0x5, 0x2, false},
      {"value 0", true, REG_DWORD, 0, 0xFFFFFFFF, false},
      {"number stored as binary", true, REG_BINARY, 0x2, 0x2, false},
      {"no value", true, REG_NONE, 0, 0x2, false},
      {"no key", false, REG_NONE, 0, 0x2, false},
  };
  for (const Case& c : cases) {
    sim::Reset();
    if (c.bKey) sim::registry::CreateKey(kSuiteKeyPath);
    if (c.dwType != REG_NONE) {
      std::vector<BYTE> vData(reinterpret_cast<const BYTE*>(&c.dwValue),
                              reinterpret_cast<const BYTE*>(&c.dwValue) + sizeof(DWORD));
      sim::registry::SetValue(kSuiteKeyPath, L"OEMCustomizeable", c.dwType, vData);
    }
    CHelper cHelper;
    EXPECT_EQ(cHelper.CheckOEMCustomizeableRegKey(c.dwMask), c.bResult) << c.pszWhat;
  }
}

TEST(HelperTest, OEMCustomizeableIsReadWithoutWriteAccess) {
  sim::registry::SetDword(kSuiteKeyPath, L"OEMCustomizeable", 2);
  // A standard user may read the product key but not change it.
  sim::system::SetAccount(sim::system::Account::StandardUser);
  CHelper cHelper;
  EXPECT_TRUE(cHelper.CheckOEMCustomizeableRegKey(2));
}

TEST_F(HelperLogTest, InstalledFeatureTestsWantExactlyOne) {
  struct Case {
    const char* pszWhat;
    bool bKey;
    const wchar_t* pszValue;  // null: no value
    bool bInstalled;
    const char* pszDcbLine;
    const char* pszFcoeLine;
    const char* pszIscsiLine;
  } cases[] = {
      {"1", true, L"1", true, nullptr, nullptr, nullptr},
      {"01", true, L"01", false, "IsDcbInstalled() - DCB was not installed - exiting",
       "IsFcoeInstalled() - fcoe was not installed - exiting", nullptr},
      {"space and 1", true, L" 1", false, "IsDcbInstalled() - DCB was not installed - exiting",
       "IsFcoeInstalled() - fcoe was not installed - exiting", nullptr},
      {"no value", true, nullptr, false,
       "IsDcbInstalled() - Unable to open the DCB installation status registry value - exiting",
       "IsFcoeInstalled() - Unable to open the Fcoe installation status registry value - exiting", nullptr},
      {"no key", false, nullptr, false, "IsDcbInstalled() - Unable to open the TAVO registry key - exiting",
       "IsFcoeInstalled() - Unable to open the TAVO registry key - exiting",
       "IsIscsiInstalled() - Unable to open the TAVO registry key - exiting"},
  };
  for (const Case& c : cases) {
    FreshMachine();
    if (c.bKey) sim::registry::CreateKey(kModuleKeyPath);
    for (const wchar_t* pszName : {L"InstalledTAVO_DCB", L"InstalledTAVO_FCOE", L"InstalledTAVO_ISCSI"})
      if (c.pszValue) sim::registry::SetString(kModuleKeyPath, pszName, c.pszValue);
    CHelper cHelper;
    CHelper& rVirtual = cHelper;
    EXPECT_EQ(rVirtual.IsDcbInstalled(), c.bInstalled) << c.pszWhat;
    EXPECT_EQ(rVirtual.IsFcoeInstalled(), c.bInstalled) << c.pszWhat;
    EXPECT_EQ(rVirtual.IsIscsiInstalled(), c.bInstalled) << c.pszWhat;
    std::vector<std::string> vLines = LogLines();
    std::vector<std::string> vExpected;
    for (const char* pszLine : {c.pszDcbLine, c.pszFcoeLine, c.pszIscsiLine})
      if (pszLine) vExpected.push_back(pszLine);
    EXPECT_EQ(vLines, vExpected) << c.pszWhat;
    EXPECT_TRUE(Exited(c.bInstalled ? "EXIT:  CHelper::IsIscsiInstalled, bReturn=true"
                                    : "EXIT:  CHelper::IsIscsiInstalled, bReturn=false"))
        << c.pszWhat;
  }
}

TEST(HelperTest, ShowLocalSettingsIsOneInAnyCase) {
  struct Case {
    const char* pszWhat;
    const wchar_t* pszValue;
    bool bShow;
  } cases[] = {
      {"1", L"1", true}, {"0", L"0", false}, {"space and 1", L" 1", false}, {"missing", nullptr, false},
  };
  for (const Case& c : cases) {
    sim::Reset();
    sim::registry::CreateKey(kModuleKeyPath);
    if (c.pszValue) sim::registry::SetString(kModuleKeyPath, L"ShowLocalSettings", c.pszValue);
    CHelper cHelper;
    EXPECT_EQ(cHelper.IsShowLocalSettings(), c.bShow) << c.pszWhat;
  }
}

TEST(HelperTest, HyperVIsPresentWhenItsServiceOpens) {
  CHelper cHelper;
  sim::system::AddService(L"vmms", L"Hyper-V Virtual Machine Management", SERVICE_WIN32_OWN_PROCESS,
                          SERVICE_RUNNING);
  EXPECT_TRUE(cHelper.IsHyperVServicePresent());
  sim::system::RemoveService(L"vmms");
  EXPECT_FALSE(cHelper.IsHyperVServicePresent());
  EXPECT_EQ(sim::system::OpenServiceHandles(), 0u);
}

TEST(HelperTest, NoSettingIsDebugable) {
  CHelper cHelper;
  CQorString wsValue = L"untouched";
  EXPECT_FALSE(cHelper.IsSettingDebugable(L"*JumboPacket", wsValue));
  EXPECT_EQ(wsValue, L"untouched");
}

TEST(HelperTest, APageLibraryIsARealSharedObjectWithItsExports) {
  qortest::Install({});
  sim::loader::InstallFile(QOR_SHARED_OBJECT, L"C:\\Program Files\\Bramox\\TAVO\\TeamPane.dll");
  CHelper cHelper;
  HMODULE hPane = cHelper.TVLoadLibrary(L"TAVO\\TeamPane.dll");
  ASSERT_NE(hPane, nullptr) << GetLastError();
  auto pfnAdd =
      reinterpret_cast<int (*)(int, int)>(reinterpret_cast<void*>(GetProcAddress(hPane, "TestLibraryAdd")));
  ASSERT_NE(pfnAdd, nullptr);
  EXPECT_EQ(pfnAdd(20, 22), 42);
  EXPECT_TRUE(FreeLibrary(hPane));
  EXPECT_EQ(qortest::LoadedModuleCount(), 0u);
}

// The network shell's status string, from its string block.
class NetShellTest : public HelperLogTest {
 protected:
  static void InstallNetShell(const char* pszModule) {
    sim::loader::InstallFile(pszModule, InSystemDir(L"netshell.dll"));
  }
};

TEST_F(NetShellTest, StatusTitleOfAConnection) {
  InstallNetShell(QOR_NETSHELL_MODULE);
  wchar_t szTitle[260] = L"Ethernet 2";
  EXPECT_TRUE(CHelper::FindOSNCPStatusString(szTitle, sizeof(szTitle), IDS_NETSHELL_CONNECTION_STATUS));
  EXPECT_STREQ(szTitle, L"Ethernet 2 Status");
  EXPECT_THAT(LogLines(), ElementsAre("CHelper::FindOSNCPStatusString FormatMessage succeeded: \"Ethernet 2 Status\""));
  EXPECT_TRUE(Exited("EXIT:  CHelper::FindOSNCPString, bReturn=true"));
  EXPECT_EQ(qortest::LoadedModuleCount(), 0u);
}

TEST_F(NetShellTest, WalksTheBlockToTheEntryOfTheId) {
  InstallNetShell(QOR_NETSHELL_WALK_MODULE);
  struct Case {
    const char* pszWhat;
    DWORD dwId;
    const wchar_t* pszInsert;
    DWORD cchBuffer;
    const wchar_t* pszResult;  // null: false, the buffer unchanged
  } cases[] = {
      {"entry 0", 0x5A00, L"X", 260, L"Zero X"},
      {"entry 1 after a full entry 0", 0x5A01, L"X", 260, L"One X"},
      {"empty entry", 0x5A02, L"X", 260, nullptr},
      {"entry after an empty one", 0x5A03, L"X", 260, L"Three X"},
      {"a character beyond 16 bits", 0x5A04, L"X", 260, L"\U0001F600 X"},
      {"every insert reads the text", 0x5A05, L"X", 260, L"X and X"},
      {"last entry of the block", 0x5A0F, L"X", 260, L"Fifteen: X"},
      {"a block the module lacks", 0x5A10, L"X", 260, nullptr},
      {"fits its buffer exactly", 0x5A01, L"AB", 7, L"One AB"},
      {"result longer than the buffer", 0x5A01, L"ABC", 7, nullptr},
      {"template cut to the buffer", 0x5A0F, L"X", 8, L"Fifteen"},
  };
  for (const Case& c : cases) {
    wchar_t szBuffer[300] = L"";
    wcscpy(szBuffer, c.pszInsert);
    bool bFound = CHelper::FindOSNCPStatusString(szBuffer, c.cchBuffer * sizeof(wchar_t), c.dwId);
    EXPECT_EQ(bFound, c.pszResult != nullptr) << c.pszWhat;
    EXPECT_EQ(std::wstring(szBuffer), c.pszResult ? c.pszResult : c.pszInsert) << c.pszWhat;
  }
  EXPECT_EQ(qortest::LoadedModuleCount(), 0u);
}

TEST_F(NetShellTest, FailuresLeaveTheBufferAndSayWhy) {
  wchar_t szTitle[260] = L"Ethernet";
  EXPECT_FALSE(CHelper::FindOSNCPStatusString(nullptr, sizeof(szTitle), 0x5A01));
  EXPECT_FALSE(CHelper::FindOSNCPStatusString(szTitle, 0, 0x5A01));
  EXPECT_FALSE(CHelper::FindOSNCPStatusString(szTitle, sizeof(wchar_t) - 1, 0x5A01)) << "less than a character";
  EXPECT_FALSE(CHelper::FindOSNCPStatusString(szTitle, sizeof(szTitle), 0x5A01)) << "no network shell";
  InstallNetShell(QOR_NETSHELL_MODULE);
  EXPECT_FALSE(CHelper::FindOSNCPStatusString(szTitle, sizeof(szTitle), 0x5B01)) << "no such block";
  EXPECT_STREQ(szTitle, L"Ethernet");
  EXPECT_THAT(LogLines(), ElementsAre("CHelper::FindOSNCPStatusString invalid parameter",
                                      "CHelper::FindOSNCPStatusString invalid parameter",
                                      "CHelper::FindOSNCPStatusString invalid parameter",
                                      "CHelper::FindOSNCPStatusString TVLoadLibrary failed",
                                      "CHelper::FindOSNCPStatusString FindResourceEx failed dwErr 716"));
  EXPECT_EQ(qortest::LoadedModuleCount(), 0u);
}

// The product version of a system file.
class FileVersionTest : public HelperLogTest {};

TEST_F(FileVersionTest, TheFourNumbersOfTheProductVersion) {
  sim::loader::InstallFile(qortest::BuiltModule("NetSetupShim_10_0_14393_479.dll"), InSystemDir(L"NetSetupShim.dll"));
  CHelper cHelper;
  CQorString wsVersion;
  std::vector<int> vNumbers = {1, 2};
  EXPECT_TRUE(cHelper.GetFileVersion(InSystemDir(L"netsetupshim.DLL").c_str(), wsVersion, vNumbers));
  EXPECT_EQ(wsVersion, L"10.0.14393.479");
  EXPECT_THAT(vNumbers, ElementsAre(10, 0, 14393, 479));
  EXPECT_THAT(LogLines(), IsEmpty()) << "the version library is a system library";
  EXPECT_EQ(qortest::LoadedModuleCount(), 0u);
}

TEST_F(FileVersionTest, NoNumbersWithoutAFileOrItsVersion) {
  sim::loader::InstallFile(QOR_NETSHELL_MODULE, InSystemDir(L"netshell.dll"));
  struct Case {
    const char* pszWhat;
    std::wstring wsPath;
    const char* pszLine;
  } cases[] = {
      {"missing file", InSystemDir(L"NetSetupShim.dll"), "File C:\\Windows\\System32\\NetSetupShim.dll can not be found"},
      {"a path longer than the buffer", L"C:\\" + std::wstring(300, L'a'), "File  can not be found"},
      {"a file without version information", InSystemDir(L"netshell.dll"), nullptr},
  };
  for (const Case& c : cases) {
    CHelper cHelper;
    CQorString wsVersion = L"previous";
    std::vector<int> vNumbers = {1, 2};
    EXPECT_FALSE(cHelper.GetFileVersion(c.wsPath.c_str(), wsVersion, vNumbers)) << c.pszWhat;
    EXPECT_EQ(wsVersion, L"previous") << c.pszWhat;
    EXPECT_THAT(vNumbers, ElementsAre(1, 2)) << c.pszWhat;
    if (c.pszLine) {
      EXPECT_THAT(LogLines(), testing::Contains(c.pszLine)) << c.pszWhat;
    }
  }
  EXPECT_EQ(qortest::LoadedModuleCount(), 0u);
}

}  // namespace
