// The COM guard of the pages and handlers: what it leaves on the thread it runs on.
#include "tavocominit.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <sim/com.h>

#include <optional>

namespace {

TEST(TAVOCOMInitTest, UndoesOnlyWhatItDid) {
  struct Case {
    const char* what;
    std::optional<DWORD> before;  // the thread's COM before the guard; none: uninitialised
    bool initialised;
  } cases[] = {
      {"a thread without COM", std::nullopt, true},
      {"a thread in the apartment model (S_FALSE)", COINIT_APARTMENTTHREADED, true},
      {"a thread in the multithreaded model (RPC_E_CHANGED_MODE)", COINIT_MULTITHREADED, false},
  };
  for (const Case& c : cases) {
    if (c.before) {
      ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, *c.before))) << c.what;
    }
    const std::optional<unsigned long long> apartment = sim::com::ApartmentId();
    {
      TAVOCOMInit cCom;
      EXPECT_EQ(cCom.IsInitialised(), c.initialised) << c.what;
      EXPECT_NE(sim::com::ApartmentId(), std::nullopt) << c.what;
    }
    EXPECT_EQ(sim::com::ApartmentId(), apartment) << c.what << ": the thread's COM is as it was";
    if (c.before) CoUninitialize();
    EXPECT_EQ(sim::com::ApartmentId(), std::nullopt) << c.what;
  }
}

}  // namespace
