// The system's resource modules the shell area brings: netcfgx's Advanced page, whose
// caption is the title of the system's Advanced tab, and NetShell's status title.
#include <gmock/gmock.h>
#include <sim/loader.h>
#include <windows.h>

#include "netcfgx_ids.h"
#include "netshell_ids.h"
#include "resources/dialog_template.h"

namespace {

constexpr DWORD kChildStyle = 0x40000000;  // WS_CHILD: a page of a property sheet

TEST(SystemResourcesTest, NetcfgxAdvancedPageIsTitledAdvanced) {
  sim::loader::InstallFile(QOR_NETCFGX_MODULE, L"C:\\Windows\\System32\\netcfgx.dll");
  // The module looks it up by its bare name; the system folder is in the search.
  HMODULE netcfgx = LoadLibraryW(L"netcfgx.dll");
  ASSERT_NE(netcfgx, nullptr);
  HRSRC resource = FindResourceW(netcfgx, MAKEINTRESOURCEW(IDD_NETCFGX_ADVANCED), RT_DIALOG);
  ASSERT_NE(resource, nullptr);
  auto page = winplat::resources::ParseDialogTemplate(LockResource(LoadResource(netcfgx, resource)),
                                                      SizeofResource(netcfgx, resource));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title, L"Advanced");
  EXPECT_TRUE(page->style & kChildStyle);
  FreeLibrary(netcfgx);
}

TEST(SystemResourcesTest, NetShellStatusTitleTakesTheConnectionName) {
  sim::loader::InstallFile(QOR_NETSHELL_MODULE, L"C:\\Windows\\System32\\netshell.dll");
  HMODULE netshell = LoadLibraryExW(L"C:\\Windows\\System32\\netshell.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(netshell, nullptr);
  wchar_t text[64] = {};
  ASSERT_GT(LoadStringW(netshell, IDS_NETSHELL_CONNECTION_STATUS, text, 64), 0);
  EXPECT_STREQ(text, L"%1 Status");
  FreeLibrary(netshell);
}

}  // namespace
