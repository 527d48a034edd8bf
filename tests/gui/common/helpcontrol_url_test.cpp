/*
 * Checks how the address of a help page is put together: the its: prefix, the help file under the
 * install folder, the topic with .htm, and a brand fragment where one is due. Whether a help file
 * exists is answered by a probe that the test supplies, so no real files are needed. Each case
 * lists the files that are there and the address expected from them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "helpcontrol.h"

namespace {

// The trailing backslash is needed, since the help folder is appended without a separator. The
// file names in the cases bring their own leading backslash.
const wchar_t kInstall[] = L"C:\\Program Files\\Bramox\\";
const std::wstring kHlp = std::wstring(kInstall) + L"TAVO\\Hlp";

// The probe of a help folder that holds these files.
HelpFileProbe FilesPresent(const std::set<std::wstring>& names) {
  std::set<std::wstring> paths;
  for (const std::wstring& name : names) paths.insert(kHlp + name);
  // The set is captured by value because the probe outlives this function. The comparison is
  // exact, so a path in another case counts as absent.
  return [paths](const wchar_t* pszPath) { return paths.count(pszPath) != 0; };
}

std::wstring Url(const wchar_t* pszInstall, UINT uComponent, const wchar_t* pszLanguage, const wchar_t* pszTopic,
                 const std::wstring& wsBrand, const HelpFileProbe& fnCanOpen) {
  return BuildHelpUrl(pszInstall, uComponent, pszLanguage, pszTopic, wsBrand, fnCanOpen);
}

// The language falls back to ENU, but the component does not fall back: teaming with only the core
// file present gets the folder alone. Component numbers without a file of their own, such as 7 and
// -1, use the core file.
TEST(BuildHelpUrl, HelpFileByComponentAndLanguage) {
  struct Case {
    const char* pszWhat;
    UINT uComponent;
    const wchar_t* pszLanguage;
    std::set<std::wstring> files;
    std::wstring wsFile;
  } cases[] = {
      {"core file in the user's language", 0, L"DEU", {L"\\core_DEU.chm", L"\\core_ENU.chm"}, L"\\core_DEU.chm"},
      {"no German file: the English one", 0, L"DEU", {L"\\core_ENU.chm"}, L"\\core_ENU.chm"},
      {"neither file: the folder alone", 0, L"DEU", {}, L""},
      {"teaming", 1, L"ENU", {L"\\tlx_ENU.chm"}, L"\\tlx_ENU.chm"},
      {"boot agent", 2, L"ENU", {L"\\boot_ENU.chm"}, L"\\boot_ENU.chm"},
      {"diagnostics", 3, L"ENU", {L"\\diag_ENU.chm"}, L"\\diag_ENU.chm"},
      {"boot, second component", 4, L"ENU", {L"\\boot_ENU.chm"}, L"\\boot_ENU.chm"},
      {"data center", 5, L"FRA", {L"\\data_FRA.chm"}, L"\\data_FRA.chm"},
      {"component 7 uses the core file", 7, L"ENU", {L"\\core_ENU.chm"}, L"\\core_ENU.chm"},
      {"the -1 of no topic yet", static_cast<UINT>(-1), L"ENU", {L"\\core_ENU.chm"}, L"\\core_ENU.chm"},
      {"another component's file does not count", 1, L"ENU", {L"\\core_ENU.chm"}, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Url(kInstall, c.uComponent, c.pszLanguage, L"/adapter_adv_rss", L"", FilesPresent(c.files)),
              L"its:" + kHlp + c.wsFile + L"::/adapter_adv_rss.htm")
        << c.pszWhat;
  }
}

// The brand is lower-cased before it is encoded, which is why the escapes keep upper-case digits,
// as in %3F. The maker's name is compared as a whole and without case, so bramox2 still gets a
// fragment. Characters outside ASCII become one escape per UTF-8 byte: two for the u with umlaut,
// four for the emoji.
TEST(BuildHelpUrl, TopicAndBrandFragment) {
  struct Case {
    const char* pszWhat;
    const wchar_t* pszTopic;
    std::wstring wsBrand;
    std::wstring wsTail;
  } cases[] = {
      {"no brand", L"/adapter_adv_rss", L"", L"::/adapter_adv_rss.htm"},
      {"a topic without a slash", L"adapter_recovery_mode", L"", L"::adapter_recovery_mode.htm"},
      {"the maker's brand", L"/adapter_adv_rss", L"Bramox", L"::/adapter_adv_rss.htm"},
      {"the maker's brand upper case", L"/adapter_adv_rss", L"BRAMOX", L"::/adapter_adv_rss.htm"},
      {"a partner's brand, lower-cased", L"/adapter_adv_rss", L"PartnerX", L"::/adapter_adv_rss.htm#v=partnerx"},
      {"unreserved characters stay", L"/t", L"Net-Co_2.1", L"::/t.htm#v=net-co_2.1"},
      {"address characters are encoded", L"/t", L"Partner X#1?a=b/c:\\%",
       L"::/t.htm#v=partner%20x%231%3Fa%3Db%2Fc%3A%5C%25"},
      {"non-ASCII as UTF-8", L"/t", L"M\u00fcller", L"::/t.htm#v=m%C3%BCller"},
      {"beyond the first plane", L"/t", L"X\U0001F600", L"::/t.htm#v=x%F0%9F%98%80"},
      {"the maker's name inside another", L"/t", L"bramox2", L"::/t.htm#v=bramox2"},
  };
  HelpFileProbe fnCore = FilesPresent({L"\\core_ENU.chm"});
  for (const Case& c : cases) {
    EXPECT_EQ(Url(kInstall, 0, L"ENU", c.pszTopic, c.wsBrand, fnCore), L"its:" + kHlp + L"\\core_ENU.chm" + c.wsTail)
        << c.pszWhat;
  }
}

TEST(BuildHelpUrl, AnInstallFolderTooLongForTheBufferLeavesTheFolderOut) {
  // The folder has 3 + 260 + 1 = 264 characters. The address is still built, only it starts at the
  // relative part.
  std::wstring wsLong = L"C:\\" + std::wstring(260, L'x') + L"\\";
  EXPECT_EQ(Url(wsLong.c_str(), 0, L"ENU", L"/t", L"", FilesPresent({})), L"its:TAVO\\Hlp::/t.htm");
}

}  // namespace
