#pragma once
// The tests of the module's own pages, its page manager and its tab builders: the
// sample machine, the pages' companion of the tests loaded as the module, COM on the
// test's thread, and sheets made of the handles the module gives.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>
#include <setupapi.h>
#include <sim/loader.h>
#include <sim/machine.h>
#include <sim/sync.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "com_thread.h"
#include "pages_test_api.h"
#include "tab_texts.h"
#include "tavo_fixture.h"

namespace pagestest {

// Devices of the sample machine, by instance id and NetCfgInstanceId.
inline constexpr wchar_t kE118[] = L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE";
inline constexpr wchar_t kE118Id[] = L"{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}";
// Port 1 of the partitioned card: its first partition and its second.
inline constexpr wchar_t kN2640P1[] = L"PCI\\VEN_B5A0&DEV_2640&SUBSYS_0001B5A0&REV_02\\4&1C3A5E07&0&00E0";
inline constexpr wchar_t kN2640P1Id[] = L"{05DCD7D6-11C4-4846-A431-7645DD1A5ABD}";
inline constexpr wchar_t kN2640P1Part2Id[] = L"{58F91FD7-BC4A-4D51-B607-336383D8E9CA}";
inline constexpr wchar_t kS412P1Id[] = L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";
inline constexpr wchar_t kTeamId[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";
inline constexpr wchar_t kVLANId[] = L"{70A319D5-A4AF-452C-8A0A-F6823BED061D}";

// A sheet made of the handles, modeless, destroyed with the object; it takes the
// handles, and shows the first page.
class Sheet {
 public:
  explicit Sheet(std::vector<HPROPSHEETPAGE> pages) {
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_MODELESS;
    header.pszCaption = L"Properties";
    header.nPages = static_cast<UINT>(pages.size());
    header.phpage = pages.data();
    m_hWnd = reinterpret_cast<HWND>(PropertySheetW(&header));
    if (!m_hWnd || m_hWnd == reinterpret_cast<HWND>(-1)) throw std::runtime_error("the sheet did not open");
  }
  ~Sheet() { Close(); }
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  // Shows every page once, so that each has its window, and comes back to the first.
  void ShowEach() {
    const int count = static_cast<int>(SendMessageW(Tabs(), TCM_GETITEMCOUNT, 0, 0));
    for (int i = count - 1; i >= 0; --i) PropSheet_SetCurSel(m_hWnd, nullptr, i);
  }
  std::vector<std::wstring> Titles() const { return wintest::TabTexts(Tabs()); }
  void Close() {
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
  }

 private:
  HWND Tabs() const { return PropSheet_GetTabControl(m_hWnd); }
  HWND m_hWnd = nullptr;
};

class PagesTest : public testing::Test {
 protected:
  // A fresh world, for the test or a case of a table: the sample machine, COM on the
  // test's thread and the module.
  void SetUp() override {
    sim::Reset();
    auto loaded = sim::LoadMachine(QOR_BUILT_SAMPLE_MACHINE_DIR);
    ASSERT_TRUE(loaded) << loaded.error;
    m_com.emplace();
    sim::loader::InstallFile(QOR_TAVO_PAGES_TESTLIB, tavotest::kCompanionPath);
    m_module = LoadLibraryW(tavotest::kCompanionPath);
    ASSERT_NE(m_module, nullptr) << GetLastError();
    auto api = reinterpret_cast<PagesTestApiFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "PagesTestApi")));
    ASSERT_NE(api, nullptr);
    m_api = api();
    m_e118 = std::make_unique<tavotest::DeviceSet>(kE118);
  }
  // The module's stop deletes the pages left.
  void TearDown() override {
    m_e118.reset();
    if (m_module) FreeLibrary(std::exchange(m_module, nullptr));
    m_api = nullptr;
    EXPECT_TRUE(sim::sync::JoinThreads(5000));
    m_com.reset();
  }

  size_t Count(List list) const { return m_api->Pages(list).size(); }

  std::optional<qortest::ComThread> m_com;
  // A device set of the on-board port, for the calls that need one.
  std::unique_ptr<tavotest::DeviceSet> m_e118;
  HMODULE m_module = nullptr;
  const Api* m_api = nullptr;
};

}  // namespace pagestest
