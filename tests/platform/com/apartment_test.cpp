#include <gtest/gtest.h>
#include <sim/com.h>
#include <sim/faults.h>
#include <sim/sim.h>
#include <windows.h>

#include <thread>

namespace {

struct InitCase {
  const char* name;
  DWORD first;
  DWORD second;
  HRESULT expected;
};

TEST(CoInitializeEx, SecondCallOnTheSameThread) {
  const InitCase cases[] = {
      {"STA then STA", COINIT_APARTMENTTHREADED, COINIT_APARTMENTTHREADED, S_FALSE},
      {"MTA then MTA", COINIT_MULTITHREADED, COINIT_MULTITHREADED, S_FALSE},
      {"STA then MTA", COINIT_APARTMENTTHREADED, COINIT_MULTITHREADED, RPC_E_CHANGED_MODE},
      {"MTA then STA", COINIT_MULTITHREADED, COINIT_APARTMENTTHREADED, RPC_E_CHANGED_MODE},
      {"STA with flags", COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE, COINIT_APARTMENTTHREADED, S_FALSE},
  };
  for (const InitCase& c : cases) {
    std::thread([&] {
      EXPECT_EQ(CoInitializeEx(nullptr, c.first), S_OK) << c.name;
      EXPECT_EQ(CoInitializeEx(nullptr, c.second), c.expected) << c.name;
      if (SUCCEEDED(c.expected)) CoUninitialize();
      CoUninitialize();
      EXPECT_EQ(sim::com::ApartmentId(), std::nullopt) << c.name << ": balanced calls leave COM";
    }).join();
  }
}

TEST(CoInitializeEx, ReservedPointerIsRefused) {
  int reserved = 0;
  EXPECT_EQ(CoInitializeEx(&reserved, COINIT_APARTMENTTHREADED), E_INVALIDARG);
  EXPECT_EQ(sim::com::ApartmentId(), std::nullopt);
}

TEST(CoUninitialize, BalancesEverySuccessfulInitialisation) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);  // not counted
  CoUninitialize();
  EXPECT_NE(sim::com::ApartmentId(), std::nullopt) << "one initialisation is still open";
  CoUninitialize();
  EXPECT_EQ(sim::com::ApartmentId(), std::nullopt);
  CoUninitialize();  // without COM: nothing happens
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "a new apartment, in any model";
  CoUninitialize();
}

TEST(CoInitializeEx, FailureCanBeInjected) {
  sim::faults::Fail("CoInitializeEx", E_OUTOFMEMORY);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), E_OUTOFMEMORY);
  EXPECT_EQ(sim::com::ApartmentId(), std::nullopt);
}

TEST(Apartments, EachSingleThreadedApartmentIsItsOwnButTheMultithreadedOneIsShared) {
  auto apartmentOfNewThread = [](DWORD model) {
    std::optional<unsigned long long> id;
    std::thread([&] {
      CoInitializeEx(nullptr, model);
      id = sim::com::ApartmentId();
      CoUninitialize();
    }).join();
    return id;
  };
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);  // keeps the MTA alive
  auto mine = sim::com::ApartmentId();
  ASSERT_TRUE(mine);
  EXPECT_EQ(apartmentOfNewThread(COINIT_MULTITHREADED), mine);
  auto sta1 = apartmentOfNewThread(COINIT_APARTMENTTHREADED);
  auto sta2 = apartmentOfNewThread(COINIT_APARTMENTTHREADED);
  EXPECT_NE(sta1, mine);
  EXPECT_NE(sta1, sta2);
  CoUninitialize();
  EXPECT_NE(apartmentOfNewThread(COINIT_MULTITHREADED), mine) << "the MTA ended with its last thread";
}

TEST(Apartments, ResetForgetsEveryInitialisation) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  sim::Reset();
  EXPECT_EQ(sim::com::ApartmentId(), std::nullopt);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  CoUninitialize();
}

TEST(Apartments, CallsOnAThreadWithoutComAreRefused) {
  IUnknown* object = sim::com::NewObject();
  void* out = &out;
  EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IGlobalInterfaceTable, &out),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CoGetClassObject(CLSID_StdGlobalInterfaceTable, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &out),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(CoSetProxyBlanket(object, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                              RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(sim::com::CheckApartment(object), CO_E_NOTINITIALIZED);
  object->Release();
}

}  // namespace
