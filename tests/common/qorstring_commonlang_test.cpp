// Strings of the product's shared language library, loaded by the string class.
#include <gtest/gtest.h>
#include <sim/loader.h>
#include <sim/registry.h>
#include <sim/sim.h>

#include <string>
#include <vector>

#include "commonlang_ids.h"
#include "helper_fixture.h"
#include "qorstring.h"

namespace {

using qortest::Product;

const wchar_t kLanguageFolder[] = L"C:\\Program Files\\Bramox\\Wendix\\Resource\\";

void InstallLanguages() {
  sim::loader::InstallFile(QOR_COMMONLANG_ENU_MODULE, std::wstring(kLanguageFolder) + L"CommonLangENU.dll");
  sim::loader::InstallFile(QOR_COMMONLANG_DEU_MODULE, std::wstring(kLanguageFolder) + L"CommonLangDEU.dll");
}

TEST(CommonLangTest, ACompiledLanguageModuleServesItsStrings) {
  InstallLanguages();
  HMODULE hModule = LoadLibraryW((std::wstring(kLanguageFolder) + L"CommonLangENU.dll").c_str());
  ASSERT_NE(hModule, nullptr) << GetLastError();
  CQorString wsText;
  EXPECT_EQ(wsText.LoadStringW(hModule, IDS_WARNING_ADAPTER_NOT_TEAMABLE), 39);
  EXPECT_EQ(wsText, L"The adapter %s cannot join the team %s.");
  EXPECT_TRUE(FreeLibrary(hModule));
}

TEST(CommonLangTest, WarningTextsInTheModulesLanguage) {
  struct Case {
    const char* pszWhat;
    const wchar_t* pszLocalLanguage;
    const wchar_t* pszInstalledLang;
    unsigned int uCode;
    std::vector<CQorString> vArguments;
    int nLength;
    const wchar_t* pszText;
  } cases[] = {
      {"English", L"ENU", L"ENU", 0x31000063, {L"Ethernet 2", L"Team 1"}, 39,
       L"The adapter Ethernet 2 cannot join the team Team 1."},
      {"top byte is no part of the id", L"ENU", L"ENU", 0xFF00009D, {L"Ethernet 3", L"Team 1"}, 82,
       L"Adding Ethernet 3 to the team Team 1 can interrupt the team's network connection for a moment."},
      {"German", L"DEU", L"DEU", 0x31000063, {L"Ethernet 2", L"Team 1"}, 48,
       L"Der Adapter Ethernet 2 kann dem Team Team 1 nicht beitreten."},
      {"German with the installed language unrecorded", L"DEU", nullptr, 0x31000011, {L"Ethernet"}, 113,
       L"Der Adapter Ethernet wird neu gestartet, um die \u00c4nderung zu \u00fcbernehmen. Seine Netzwerkverbindung "
       L"ist kurz unterbrochen."},
      {"English, every library's fallback, with German installed", L"ENU", L"DEU", 0x31000063,
       {L"Ethernet 2", L"Team 1"}, 39, L"The adapter Ethernet 2 cannot join the team Team 1."},
      {"an id the library lacks", L"ENU", L"ENU", 0x31000064, {L"Ethernet"}, 0, L"\nEthernet"},
  };
  for (const Case& c : cases) {
    sim::Reset();
    qortest::Install({.pszInstalledLang = c.pszInstalledLang, .pszLocalLanguage = c.pszLocalLanguage});
    InstallLanguages();
    CQorString wsText = L"previous";
    EXPECT_EQ(wsText.LoadWarningMessage(c.uCode, c.vArguments), c.nLength) << c.pszWhat;
    EXPECT_EQ(wsText, c.pszText) << c.pszWhat;
    EXPECT_EQ(qortest::LoadedModuleCount(), 0u) << c.pszWhat << ": the library stays loaded";
  }
}

TEST(CommonLangTest, WithoutTheLibraryTheArgumentsFillTheUnchangedText) {
  struct Case {
    const char* pszWhat;
    Product cProduct;
    bool bInstall;
  } cases[] = {
      {"library not installed", {.pszLocalLanguage = L"ENU"}, false},
      {"install folder not recorded", {.pszInstallDir = nullptr, .pszLocalLanguage = L"ENU"}, true},
      {"installed and local languages differ", {.pszInstalledLang = L"ENU", .pszLocalLanguage = L"DEU"}, true},
  };
  for (const Case& c : cases) {
    sim::Reset();
    qortest::Install(c.cProduct);
    if (c.bInstall) InstallLanguages();
    CQorString wsText = L"Adapter %s of team %s";
    EXPECT_EQ(wsText.LoadWarningMessage(0x31000063, {L"Ethernet 2", L"Team 1"}), -1) << c.pszWhat;
    EXPECT_EQ(wsText, L"Adapter Ethernet 2 of team Team 1") << c.pszWhat;
    CQorString wsOther = L"unchanged";
    EXPECT_EQ(wsOther.LoadCommonLangString(IDS_WARNING_ADAPTER_RESTARTS), -1) << c.pszWhat;
    EXPECT_EQ(wsOther, L"unchanged") << c.pszWhat;
  }
}

TEST(CommonLangTest, TheBaseNameWithoutALanguage) {
  qortest::Install({.pszInstalledLang = nullptr});
  sim::loader::InstallFile(QOR_COMMONLANG_ENU_MODULE, std::wstring(kLanguageFolder) + L"CommonLang.dll");
  CQorString wsText;
  EXPECT_EQ(wsText.LoadCommonLangString(IDS_WARNING_ADAPTER_NOT_TEAMABLE), 39);
  EXPECT_EQ(wsText, L"The adapter %s cannot join the team %s.");
}

}  // namespace
