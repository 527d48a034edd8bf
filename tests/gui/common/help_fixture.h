#pragma once
// What the help pane's tests share: an installed product with its help files, a COM
// apartment and the module's window classes for the browser host, and a page window
// with the controls a pane's owner has.
#include <atlapp.h>
#include <atlhost.h>
#include <exdisp.h>
#include <gtest/gtest.h>
#include <sim/atl.h>
#include <sim/files.h>
#include <sim/registry.h>
#include <sim/system.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace helptest {

inline const wchar_t kModuleKey[] = L"HKEY_LOCAL_MACHINE\\Software\\Bramox\\Network_Services\\TAVO";
inline const wchar_t kInstallDir[] = L"C:\\Program Files\\Bramox\\";
inline const std::wstring kHelpFolder = std::wstring(kInstallDir) + L"TAVO\\Hlp";
constexpr LANGID kGerman = 0x0407;

// The address a topic of the core help file in English has.
inline std::wstring CoreUrl(const std::wstring& wsTopic, const wchar_t* pszLanguage = L"ENU") {
  return L"its:" + kHelpFolder + L"\\core_" + pszLanguage + L".chm::" + wsTopic + L".htm";
}

inline std::vector<std::wstring> NavigatedUrls() {
  std::vector<std::wstring> vUrls;
  for (const sim::atl::Navigation& cNavigation : sim::atl::Navigations()) vUrls.push_back(cNavigation.url);
  return vUrls;
}

class HelpTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    m_Module.Init(nullptr, GetModuleHandleW(nullptr));
    sim::registry::SetString(kModuleKey, L"InstallDir", kInstallDir);
  }
  void TearDown() override {
    m_Module.Term();
    CoUninitialize();
  }

  static void InstallHelpFiles(std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* pszName : names) sim::files::WriteBytes(kHelpFolder + L"\\" + pszName, "ITSF");
  }

  WTL::CAppModule m_Module;
};

}  // namespace helptest
