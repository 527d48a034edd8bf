// The apartment rule of the WMI objects: an interface is used in the apartment that got
// it, and reaches another apartment only through the Global Interface Table.
#include <sim/com.h>

#include <thread>

#include "wbem_support.h"

namespace {

using namespace wbem_test;

class Apartments : public Repository {};

TEST_F(Apartments, AnInterfaceUsedFromAnotherApartmentFailsWithWrongThread) {
  CComPtr<IWbemClassObject> team = Get(L"Test_Team.Name=\"T1\"");
  IWbemServices* raw = services;
  IWbemClassObject* rawTeam = team;
  HRESULT direct = S_OK, object = S_OK, withoutCom = S_OK;
  std::thread([&] {
    {
      ComThread other;
      CComPtr<IWbemClassObject> unused;
      direct = raw->GetObject(CComBSTR(L"Test_Team"), 0, nullptr, &unused, nullptr);
      object = rawTeam->Get(L"Name", 0, nullptr, nullptr, nullptr);
    }
    withoutCom = rawTeam->Get(L"Name", 0, nullptr, nullptr, nullptr);
  }).join();
  EXPECT_EQ(direct, RPC_E_WRONG_THREAD);
  EXPECT_EQ(object, RPC_E_WRONG_THREAD);
  EXPECT_EQ(withoutCom, CO_E_NOTINITIALIZED);
  EXPECT_TRUE(sim::wbem::Calls(L"GetObject").size() == 1u) << "a refused call never reaches the service";
}

TEST_F(Apartments, TheGlobalInterfaceTableHandsItToAnotherThread) {
  CComPtr<IGlobalInterfaceTable> git;
  ASSERT_EQ(git.CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(git->RegisterInterfaceInGlobal(services, IID_IWbemServices, &cookie), S_OK);
  HRESULT fetched = E_FAIL, used = E_FAIL;
  DWORD threadId = 0;
  std::thread([&] {
    ComThread other;
    CComPtr<IWbemServices> mine;
    fetched = git->GetInterfaceFromGlobal(cookie, IID_PPV_ARGS(&mine.p));
    if (SUCCEEDED(fetched)) {
      CComPtr<IWbemClassObject> team;
      used = mine->GetObject(CComBSTR(L"Test_Team.Name=\"T1\""), 0, nullptr, &team, nullptr);
    }
    threadId = GetCurrentThreadId();
  }).join();
  EXPECT_EQ(fetched, S_OK);
  EXPECT_EQ(used, S_OK);
  auto calls = sim::wbem::Calls(L"GetObject");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].threadId, threadId);
  EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), S_OK);
}

}  // namespace
