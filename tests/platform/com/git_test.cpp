#include <gtest/gtest.h>
#include <sim/com.h>
#include <sim/faults.h>
#include <sim/sim.h>
#include <windows.h>

#include <thread>

#include "test_interfaces.h"

namespace {

IGlobalInterfaceTable* CreateGit() {
  IGlobalInterfaceTable* git = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&git)), S_OK);
  return git;
}

class GlobalInterfaceTable : public testing::Test {
 protected:
  void SetUp() override {
    git = CreateGit();
    ASSERT_NE(git, nullptr);
    widget = NewWidget();
  }
  void TearDown() override {
    widget->Release();
    git->Release();
  }

  ComThread com;
  IGlobalInterfaceTable* git = nullptr;
  IUnknown* widget = nullptr;
};

TEST_F(GlobalInterfaceTable, RegistrationHoldsOneReferenceUntilRevoked) {
  DWORD cookie = 0;
  ASSERT_EQ(git->RegisterInterfaceInGlobal(widget, __uuidof(ITestWidget), &cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  EXPECT_EQ(sim::com::RefCount(widget), 2u);

  ITestWidget* fetched = nullptr;
  ASSERT_EQ(git->GetInterfaceFromGlobal(cookie, IID_PPV_ARGS(&fetched)), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(fetched), widget);
  EXPECT_EQ(sim::com::RefCount(widget), 3u) << "the fetched pointer carries its own reference";
  fetched->Release();

  EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), S_OK);
  EXPECT_EQ(sim::com::RefCount(widget), 1u);
  EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), E_INVALIDARG) << "revoked twice";
}

TEST_F(GlobalInterfaceTable, CookiesDifferAndEveryTableObjectSharesThem) {
  DWORD first = 0, second = 0;
  ASSERT_EQ(git->RegisterInterfaceInGlobal(widget, IID_IUnknown, &first), S_OK);
  ASSERT_EQ(git->RegisterInterfaceInGlobal(widget, IID_IUnknown, &second), S_OK);
  EXPECT_NE(first, second);
  IGlobalInterfaceTable* other = CreateGit();
  EXPECT_EQ(other->RevokeInterfaceFromGlobal(first), S_OK);
  other->Release();
  EXPECT_EQ(git->RevokeInterfaceFromGlobal(second), S_OK);
}

TEST_F(GlobalInterfaceTable, Errors) {
  DWORD cookie = 0xdead;
  EXPECT_EQ(git->RegisterInterfaceInGlobal(widget, IID_IDispatch, &cookie), E_NOINTERFACE);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(git->RegisterInterfaceInGlobal(nullptr, IID_IUnknown, &cookie), E_INVALIDARG);
  EXPECT_EQ(git->RegisterInterfaceInGlobal(widget, IID_IUnknown, nullptr), E_INVALIDARG);

  void* out = &out;
  EXPECT_EQ(git->GetInterfaceFromGlobal(0x4242, IID_IUnknown, &out), E_INVALIDARG) << "unknown cookie";
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(git->RevokeInterfaceFromGlobal(0x4242), E_INVALIDARG);

  ASSERT_EQ(git->RegisterInterfaceInGlobal(widget, IID_IUnknown, &cookie), S_OK);
  out = &out;
  EXPECT_EQ(git->GetInterfaceFromGlobal(cookie, IID_IDispatch, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  sim::faults::Fail("GetInterfaceFromGlobal", E_OUTOFMEMORY);
  EXPECT_EQ(git->GetInterfaceFromGlobal(cookie, IID_IUnknown, &out), E_OUTOFMEMORY);
  EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), S_OK);
  EXPECT_EQ(sim::com::RefCount(widget), 1u);
}

TEST_F(GlobalInterfaceTable, IsRefusedOnAThreadWithoutCom) {
  DWORD cookie = 0;
  ASSERT_EQ(git->RegisterInterfaceInGlobal(widget, IID_IUnknown, &cookie), S_OK);
  std::thread([&] {
    DWORD other = 0;
    void* out = nullptr;
    EXPECT_EQ(git->RegisterInterfaceInGlobal(widget, IID_IUnknown, &other), CO_E_NOTINITIALIZED);
    EXPECT_EQ(git->GetInterfaceFromGlobal(cookie, IID_IUnknown, &out), CO_E_NOTINITIALIZED);
    EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), CO_E_NOTINITIALIZED);
  }).join();
  EXPECT_EQ(sim::com::RefCount(widget), 2u) << "nothing changed";
  EXPECT_EQ(git->RevokeInterfaceFromGlobal(cookie), S_OK);
}

TEST_F(GlobalInterfaceTable, HandsTheObjectToAnotherApartment) {
  DWORD cookie = 0;
  ASSERT_EQ(git->RegisterInterfaceInGlobal(widget, __uuidof(ITestWidget), &cookie), S_OK);
  EXPECT_EQ(sim::com::CheckApartment(widget), S_OK) << "its own apartment";
  std::thread([&] {
    ComThread otherApartment;
    EXPECT_EQ(sim::com::CheckApartment(widget), RPC_E_WRONG_THREAD) << "a pointer passed around the table";
    IGlobalInterfaceTable* threadGit = CreateGit();
    ITestWidget* fetched = nullptr;
    ASSERT_EQ(threadGit->GetInterfaceFromGlobal(cookie, IID_PPV_ARGS(&fetched)), S_OK);
    EXPECT_EQ(sim::com::CheckApartment(fetched), S_OK) << "fetched from the table";
    fetched->Release();
    EXPECT_EQ(threadGit->RevokeInterfaceFromGlobal(cookie), S_OK) << "any apartment may revoke";
    threadGit->Release();
  }).join();
  std::thread([&] {
    ComThread thirdApartment;
    EXPECT_EQ(sim::com::CheckApartment(widget), RPC_E_WRONG_THREAD) << "another apartment never fetched it";
  }).join();
  EXPECT_EQ(sim::com::RefCount(widget), 1u);
}

TEST_F(GlobalInterfaceTable, MultithreadedApartmentIsOneApartment) {
  IUnknown* shared = nullptr;
  std::thread([&] {
    ComThread mta(COINIT_MULTITHREADED);
    shared = NewWidget();
    std::thread([&] {
      ComThread sameMta(COINIT_MULTITHREADED);
      EXPECT_EQ(sim::com::CheckApartment(shared), S_OK);
    }).join();
    shared->Release();
  }).join();
}

TEST(GlobalInterfaceTableLeaks, RegistrationLeftAtTheEndIsALeakReportedOnce) {
  {
    ComThread com;
    IGlobalInterfaceTable* git = CreateGit();
    IUnknown* widget = NewWidget();
    DWORD cookie = 0;
    ASSERT_EQ(git->RegisterInterfaceInGlobal(widget, IID_IUnknown, &cookie), S_OK);
    widget->Release();
    git->Release();
  }
  sim::Reset();
  EXPECT_EQ(sim::com::LiveObjects(), 1u) << "the registered object was alive when the test ended";
  sim::Reset();
  EXPECT_EQ(sim::com::LiveObjects(), 0u) << "the reset released it; it is not reported again";
}

}  // namespace
