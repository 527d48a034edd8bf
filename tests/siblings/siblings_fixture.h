#pragma once
// The sample machine with the sibling libraries where the product's setup puts them,
// loaded through the module's library families, and a provider connection to hand them.
#include <gtest/gtest.h>
#include <sim/machine.h>
#include <sim/siblings.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <setupapi.h>

#include "accesor.h"
#include "com_thread.h"
#include "helper.h"
#include "siblings/exports.h"

namespace siblings_test {

// The sample machine's devices by their NetCfgInstanceId.
inline constexpr wchar_t kE118[] = L"{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}";
inline constexpr wchar_t kS412Port1[] = L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";
inline constexpr wchar_t kS412Port2[] = L"{3486D5C3-C568-42CE-B78E-BB5AA6050C01}";
inline constexpr wchar_t kTeam[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";
inline constexpr wchar_t kManagementVlan[] = L"{70A319D5-A4AF-452C-8A0A-F6823BED061D}";  // on S-412 port 1
inline constexpr wchar_t kStorageVlan[] = L"{0CCE6BD0-9245-4030-A3B3-F41E4E130C78}";     // on the team
// Their devices' instance ids.
inline constexpr wchar_t kE118Device[] = L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE";
inline constexpr wchar_t kTeamDevice[] = L"ROOT\\BRMX_TLXMP\\0000";

// What a page shows once a sheet of its own shows it; the sheet destroys the page.
struct ShownPage {
  std::wstring tab;
  std::wstring name;
  std::wstring detail;
  std::vector<std::wstring> items;
};

inline std::wstring ItemText(HWND page, int id) {
  wchar_t text[260] = {};
  GetDlgItemTextW(page, id, text, 260);
  return text;
}

inline ShownPage Show(HPROPSHEETPAGE page) {
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_MODELESS;
  header.nPages = 1;
  header.phpage = &page;
  HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
  ShownPage shown;
  wchar_t tab[64] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = tab;
  item.cchTextMax = 64;
  TabCtrl_GetItem(PropSheet_GetTabControl(sheet), 0, &item);
  shown.tab = tab;
  HWND shownPage = PropSheet_GetCurrentPageHwnd(sheet);
  shown.name = ItemText(shownPage, 1001);
  shown.detail = ItemText(shownPage, 1002);
  HWND list = GetDlgItem(shownPage, 1003);
  for (LRESULT i = 0; list && i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
    wchar_t text[260] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    shown.items.push_back(text);
  }
  DestroyWindow(sheet);
  return shown;
}

// A device information set holding one device, as a sheet's tab creators are given.
class OneDevice {
 public:
  explicit OneDevice(const wchar_t* instanceId) : m_set(SetupDiCreateDeviceInfoList(nullptr, nullptr)) {
    m_data.cbSize = sizeof m_data;
    EXPECT_TRUE(SetupDiOpenDeviceInfoW(m_set, instanceId, nullptr, 0, &m_data));
  }
  ~OneDevice() { SetupDiDestroyDeviceInfoList(m_set); }
  OneDevice(const OneDevice&) = delete;
  OneDevice& operator=(const OneDevice&) = delete;

  HDEVINFO set() const { return m_set; }
  PSP_DEVINFO_DATA data() { return &m_data; }

 private:
  HDEVINFO m_set;
  SP_DEVINFO_DATA m_data{};
};

class SiblingsTest : public testing::Test {
 protected:
  void SetUp() override {
    auto loaded = sim::LoadMachine(QOR_BUILT_SAMPLE_MACHINE_DIR);
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(m_accesor.InitAccesor(), S_OK);
  }
  void TearDown() override {
    m_accesor.UninitAccesor();
    for (HMODULE library : m_loaded) FreeLibrary(library);
  }

  // The library as the module loads it ("TAVO\TeamPane.dll"), freed after the test.
  HMODULE Load(const wchar_t* name) {
    HMODULE library = CHelper().TVLoadLibrary(CQorString(L"TAVO\\") + CQorString(name) + CQorString(L".dll"));
    if (library) m_loaded.push_back(library);
    return library;
  }

  template <class Function>
  Function Export(const wchar_t* library, const char* name) {
    HMODULE module = Load(library);
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
  }

  // The team's and a VLAN's provider ids, as the libraries give them.
  std::wstring TeamId() {
    std::wstring id;
    EXPECT_TRUE(Export<siblings::TeamGetTeamIdFn>(sim::siblings::kTeamPane, "TEAM_GetTeamID")(&m_accesor, kTeam, id));
    sim::siblings::ClearCalls();
    return id;
  }
  std::wstring VlanId(const wchar_t* vlan) {
    std::wstring id;
    EXPECT_TRUE(Export<siblings::VlanGetVlanIdFn>(sim::siblings::kVLANPane, "VLAN_GetVLANID")(&m_accesor, vlan, id));
    sim::siblings::ClearCalls();
    return id;
  }

  qortest::ComThread m_com;
  CAccesor m_accesor{L"127.0.0.1"};
  std::vector<HMODULE> m_loaded;
};

}  // namespace siblings_test
