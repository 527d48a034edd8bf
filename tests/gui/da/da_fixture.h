#pragma once
// What the data-access tests share: COM on the test's thread, the module log read back,
// a repository of provider classes loaded from MOF and a direct connection to it.
#include <atlbase.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sim/sim.h>
#include <sim/wbem.h>
#include <wbemidl.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../../common/log_fixture.h"
#include "com_thread.h"

namespace datest {

inline constexpr wchar_t kProviderNamespace[] = L"ROOT\\BramoxQOR2";

using qortest::ComThread;

inline std::string Narrow(const std::wstring& wsText) { return std::string(wsText.begin(), wsText.end()); }

// The module log at the normal level, in the temporary folder, with COM on the thread.
class DataAccessTest : public qortest::LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
    ASSERT_EQ(m_cCom.result, S_OK);
  }

  // A fresh world within one test; the reset also ends COM on the thread.
  void RestartWorld() {
    sim::Reset();
    RestartModuleLog();
    ASSERT_EQ(Configure(gTAVODebug, L"TAVO", 3), 0);
    m_cCom.result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ASSERT_EQ(m_cCom.result, S_OK);
  }

  static std::vector<std::string> Log() { return Messages(qortest::InTemp()); }

  // Whether a line of the module log ends with the text (failure lines start with the
  // source file and line).
  static bool Logged(const std::string& sText) {
    for (const std::string& sMessage : Log())
      if (sMessage.size() >= sText.size() && sMessage.compare(sMessage.size() - sText.size(), sText.size(), sText) == 0)
        return true;
    return false;
  }

  static size_t CountLogged(const std::string& sText) {
    size_t nCount = 0;
    for (const std::string& sMessage : Log())
      if (sMessage.find(sText) != std::string::npos) ++nCount;
    return nCount;
  }

  static void LoadMof(const wchar_t* pszMof) {
    auto cLoaded = sim::wbem::LoadMofText(pszMof, "test.mof");
    ASSERT_TRUE(cLoaded) << cLoaded.error;
  }

  static ATL::CComPtr<IWbemServices> ConnectDirectly() {
    ATL::CComPtr<IWbemLocator> pLocator;
    EXPECT_EQ(pLocator.CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER), S_OK);
    ATL::CComPtr<IWbemServices> pServices;
    if (!pLocator) return pServices;
    EXPECT_EQ(pLocator->ConnectServer(ATL::CComBSTR(L"\\\\.\\ROOT\\BramoxQOR2"), nullptr, nullptr, nullptr, 0,
                                      nullptr, nullptr, &pServices),
              S_OK);
    return pServices;
  }

  static ATL::CComPtr<IWbemClassObject> GetObject(IWbemServices* pServices, const wchar_t* pszPath) {
    ATL::CComPtr<IWbemClassObject> pObject;
    EXPECT_EQ(pServices->GetObject(ATL::CComBSTR(pszPath), 0, nullptr, &pObject, nullptr), S_OK) << Narrow(pszPath);
    return pObject;
  }

  ComThread m_cCom;
};

}  // namespace datest
