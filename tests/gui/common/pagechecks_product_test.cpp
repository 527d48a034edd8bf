// The product questions of the pages: installed features, the module's install folder
// and language, the options of custom.ini, and texts for static controls.
#include <sim/files.h>
#include <sim/registry.h>
#include <sim/system.h>

#include "../da/da_fixture.h"
#include "helper.h"
#include "pagechecks.h"

namespace {

using datest::DataAccessTest;
using datest::Narrow;

constexpr wchar_t kServicesKey[] = L"HKLM\\SOFTWARE\\BRAMOX\\Network_Services";
constexpr wchar_t kModuleKey[] = L"HKLM\\SOFTWARE\\BRAMOX\\Network_Services\\TAVO";
constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Bramox";
// This must stay the install folder followed by TAVO\custom.ini, since the options are looked up
// from the folder in the registry.
constexpr wchar_t kCustomIni[] = L"C:\\Program Files\\Bramox\\TAVO\\custom.ini";

// Adds nothing to the base fixture; it gives these tests their own suite name and CustomIni a
// base.
class ProductChecks : public DataAccessTest {};

// The same value is read by two rules. GetDCBInstallStatus takes the leading number and wants it
// to be 1, so 01 and "1 and more" pass while 11 does not. CHelper accepts only the text 1 itself.
TEST_F(ProductChecks, FeatureFlagsReadAsNumbersWhileTheCoreLibraryWantsExactlyOne) {
  const struct {
    const wchar_t* pszValue;  // null: no value
    bool bNumberRule;         // GetDCBInstallStatus
    bool bExactRule;          // CHelper::IsDcbInstalled
  } kCases[] = {
      {L"1", true, true},      {L"01", true, false},    {L" 1", true, false}, {L"1 and more", true, false},
      {L"0", false, false},    {L"11", false, false},   {L"true", false, false}, {L"", false, false},
      {nullptr, false, false},
  };
  for (const auto& c : kCases) {
    RestartWorld();
    // The key is created even for the row without a value, so that this row tests a missing value
    // and not a missing key.
    sim::registry::CreateKey(kModuleKey);
    if (c.pszValue) sim::registry::SetString(kModuleKey, L"InstalledTAVO_DCB", c.pszValue);
    const std::string sWhat = c.pszValue ? "\"" + Narrow(c.pszValue) + "\"" : "no value";
    EXPECT_EQ(GetDCBInstallStatus(), c.bNumberRule) << sWhat;
    EXPECT_EQ(CHelper().IsDcbInstalled(), c.bExactRule) << sWhat;
  }
  EXPECT_TRUE(Logged("RegQueryValueEx for INSTALLEDTAVO_Feat FAILED"));
}

// One feature that is set must not make another one count as installed: the DCB value is absent
// here, and 0 is as good as absent.
TEST_F(ProductChecks, EachFeatureIsItsOwnValue) {
  sim::registry::SetString(kModuleKey, L"InstalledTAVO_TLX", L"1");
  sim::registry::SetString(kModuleKey, L"InstalledTAVO_FCOE", L"0");
  EXPECT_TRUE(GetTLXInstallStatus());
  EXPECT_FALSE(GetDCBInstallStatus());
  EXPECT_FALSE(GetFeatInstallStatus(L"InstalledTAVO_FCOE"));
  EXPECT_TRUE(Logged("Feature is installed InstalledTAVO_TLX"));
  EXPECT_TRUE(Logged("Feature is NOT installed InstalledTAVO_FCOE"));
}

TEST_F(ProductChecks, TheModuleKeyIsFoundWhateverItsCaseAndBesideOtherKeys) {
  for (const wchar_t* pszName : {L"TAVO", L"tavo", L"Tavo"}) {
    RestartWorld();
    // A neighbouring key makes sure that the module's key is picked by its name and not just taken
    // as the first one there.
    sim::registry::CreateKey(std::wstring(kServicesKey) + L"\\QOR2");
    sim::registry::SetString(std::wstring(kServicesKey) + L"\\" + pszName, L"InstalledTAVO_ISCSI", L"1");
    EXPECT_TRUE(GetFeatInstallStatus(L"InstalledTAVO_ISCSI")) << Narrow(pszName);
    EXPECT_EQ(sim::registry::OpenKeys(), 0u);
  }
}

// The two stages fail at different keys, first at the services key and then at the module's key
// below it, and the log tells them apart.
TEST_F(ProductChecks, FeaturesAreNotInstalledWithoutTheKeys) {
  EXPECT_FALSE(GetTLXInstallStatus());
  EXPECT_TRUE(Logged("RegOpenKeyEx for Network_Services key FAILED"));

  sim::registry::CreateKey(std::wstring(kServicesKey) + L"\\QOR2");
  EXPECT_FALSE(GetTLXInstallStatus());
  EXPECT_TRUE(Logged("RegOpenKeyEx for TAVO key FAILED"));
}

TEST_F(ProductChecks, ModuleKeyValuesAreReadOrLeftAsTheyWere) {
  sim::registry::SetString(kModuleKey, L"InstallDir", kInstallDir);
  sim::registry::SetString(kModuleKey, L"HideIdentifyAdapter", L"Yes");
  std::wstring wsPath = L"unchanged";
  std::wstring wsValue = L"unchanged";
  EXPECT_TRUE(getInstallationPath(wsPath));
  EXPECT_EQ(wsPath, kInstallDir);
  EXPECT_EQ(ReadFromTAVORegistry(L"HideIdentifyAdapter", wsValue), 1);
  EXPECT_EQ(wsValue, L"Yes");

  wsValue = L"unchanged";
  EXPECT_EQ(ReadFromTAVORegistry(L"NoSuchValue", wsValue), 0);
  EXPECT_EQ(wsValue, L"unchanged");
  // A value that does not fit its 260 characters counts as unreadable.
  sim::registry::SetString(kModuleKey, L"InstallDir", std::wstring(260, L'x'));
  EXPECT_FALSE(getInstallationPath(wsPath));
  EXPECT_EQ(wsPath, kInstallDir);
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
}

TEST_F(ProductChecks, TheLanguageIsTheForcedOneOrTheUsers) {
  sim::system::SetUserUILanguage(0x0407);
  std::wstring wsCode;
  EXPECT_EQ(GetLocalLanguage(wsCode), 1);
  EXPECT_EQ(wsCode, L"DEU");

  // 1036 is 0x040C, French. It has to win over the German of the user.
  sim::registry::SetDword(kModuleKey, L"ForcedLanguage", 1036);
  EXPECT_TRUE(getLanguageInfo(wsCode));
  EXPECT_EQ(wsCode, L"FRA");

  // A language the module does not ship falls back to English.
  sim::system::SetUserUILanguage(0x0419);
  // The forced and the user's language are both Russian, so neither can supply a shipped language
  // and only the fallback is left. The call still reports success.
  sim::registry::SetDword(kModuleKey, L"ForcedLanguage", 0x0419);
  EXPECT_EQ(GetLocalLanguage(wsCode), 1);
  EXPECT_EQ(wsCode, L"ENU");
}

// Both Chinese variants count, 0x0804 simplified and 0x0404 traditional, along with Japanese
// 0x0411 and Korean 0x0412. US English and German are the counterexamples.
TEST_F(ProductChecks, ChineseJapaneseAndKoreanAreTheCjkLanguages) {
  const struct {
    LANGID wLanguage;
    bool bCjk;
  } kCases[] = {{0x0804, true}, {0x0404, true}, {0x0411, true}, {0x0412, true}, {0x0409, false}, {0x0407, false}};
  for (const auto& c : kCases) {
    sim::system::SetUserUILanguage(c.wLanguage);
    EXPECT_EQ(IsCJKLanguage(), c.bCjk) << std::hex << c.wLanguage;
  }
}

// A machine with the module installed in kInstallDir, with or without a custom.ini.
class CustomIni : public ProductChecks {
 protected:
  // The registry gets the folder as given, but the directory created is kInstallDir in both
  // spellings, with and without the trailing backslash.
  static void Install(const std::wstring& wsInstallDir) {
    sim::registry::SetString(kModuleKey, L"InstallDir", wsInstallDir);
    std::filesystem::create_directories(sim::files::HostPath(kInstallDir));
  }
  static void WriteCustomIni() {
    sim::files::WriteText(kCustomIni,
                          L"[DEVICE]\r\nAdvancedTab=0\r\nDataCenter=none\r\nTeam=2\r\nVLAN=1\r\n"
                          L"[DIAGNOSTICS]\r\nDiag_button=0\r\n");
  }
};

// A value is read as a number, so none becomes 0 and hides its option just as 0 does, while 2
// shows it. A key or section that the file lacks also means shown. Section and key names are
// matched without regard to case.
TEST_F(CustomIni, ZeroOrNoNumberHidesAnOptionAndAnythingElseShowsIt) {
  const struct {
    const wchar_t* pszSection;
    const wchar_t* pszKey;
    bool bShown;
  } kCases[] = {
      {L"DEVICE", L"AdvancedTab", false},     {L"device", L"advancedtab", false},
      {L"DEVICE", L"DataCenter", false},      {L"DEVICE", L"Team", true},
      {L"DEVICE", L"VLAN", true},             {L"DEVICE", L"BootAgent", true},
      {L"DIAGNOSTICS", L"Diag_button", false}, {L"OTHER", L"AdvancedTab", true},
  };
  // The folder gets its backslash when it has none, so both lead to the same file.
  for (const std::wstring& wsInstallDir : {std::wstring(kInstallDir), std::wstring(kInstallDir) + L"\\"}) {
    RestartWorld();
    Install(wsInstallDir);
    WriteCustomIni();
    for (const auto& c : kCases)
      EXPECT_EQ(IsGUIOptionPresent(c.pszSection, c.pszKey), c.bShown)
          << Narrow(wsInstallDir) << ": [" << Narrow(c.pszSection) << "] " << Narrow(c.pszKey);
  }
  EXPECT_TRUE(Logged("IsGUIOptionPresent: Value =0.. Returning FALSE DIAGNOSTICS Diag_button"));
}

TEST_F(CustomIni, EveryOptionIsShownWithoutTheFileOrTheFolder) {
  // No InstallDir at all.
  EXPECT_TRUE(IsGUIOptionPresent(L"DEVICE", L"AdvancedTab"));
  // An install folder without a custom.ini.
  Install(kInstallDir);
  EXPECT_TRUE(IsGUIOptionPresent(L"DEVICE", L"AdvancedTab"));
  // An install folder that is not there has no short form.
  WriteCustomIni();
  // The file written above would hide AdvancedTab. The option is shown now only because the
  // registry points to a folder that does not exist.
  sim::registry::SetString(kModuleKey, L"InstallDir", L"C:\\Program Files\\Elsewhere");
  EXPECT_TRUE(IsGUIOptionPresent(L"DEVICE", L"AdvancedTab"));
}

// A null section or key gives false, the opposite of the usual default, even though the file is in
// place and would show Team.
TEST_F(CustomIni, OnlyAMissingArgumentGivesFalse) {
  Install(kInstallDir);
  WriteCustomIni();
  EXPECT_FALSE(IsGUIOptionPresent(nullptr, L"Team"));
  EXPECT_FALSE(IsGUIOptionPresent(L"DEVICE", nullptr));
  EXPECT_TRUE(Logged("IsGUIOptionPresent: Parameter Null.. Returning FALSE"));
}

// A static control takes a single ampersand as the mark of a shortcut key and shows a pair as one
// character. Pairs are matched from the left: in a&&&b the first two stay as they are and the
// third is doubled, which makes four.
TEST(EscapeAmpersands, LoneAmpersandsAreDoubledAndPairsKept) {
  const struct {
    const wchar_t* pszText;
    const wchar_t* pszEscaped;
  } kCases[] = {
      {L"Tom & Jerry", L"Tom && Jerry"}, {L"Tom && Jerry", L"Tom && Jerry"}, {L"a&&&b", L"a&&&&b"},
      {L"&", L"&&"},                     {L"&&&&", L"&&&&"},                 {L"&a&b&", L"&&a&&b&&"},
      {L"", L""},                        {L"none", L"none"},
  };
  for (const auto& c : kCases) EXPECT_EQ(EscapeAmpersands(c.pszText), c.pszEscaped) << Narrow(c.pszText);
}

}  // namespace
