#pragma once
// The bundled sample machine (samples/machine): its devices as the tests name them, its
// loading and a connection to the maker's provider on it.
#include <gtest/gtest.h>
#include <sim/machine.h>
#include <sim/wbem.h>

#include "accesor.h"
#include "accesor_fixture.h"

namespace datest::sample {

// The devices by their NetCfgInstanceId.
inline constexpr wchar_t kE118[] = L"{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}";  // stands alone
// Port 1 of the N-2640 card, partitions 1 and 2.
inline constexpr wchar_t kN2640P11[] = L"{05DCD7D6-11C4-4846-A431-7645DD1A5ABD}";
inline constexpr wchar_t kN2640P12[] = L"{58F91FD7-BC4A-4D51-B607-336383D8E9CA}";
inline constexpr wchar_t kS412Port1[] = L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";  // the team's primary
inline constexpr wchar_t kS412Port2[] = L"{3486D5C3-C568-42CE-B78E-BB5AA6050C01}";
inline constexpr wchar_t kTeam[] = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";

// The whole machine in place of the test's world.
inline ::testing::AssertionResult Load() {
  sim::MachineResult cLoaded = sim::LoadMachine(QOR_SAMPLE_MACHINE_DIR);
  if (!cLoaded) return ::testing::AssertionFailure() << cLoaded.error;
  return ::testing::AssertionSuccess();
}

}  // namespace datest::sample

namespace datest {

// A connection to the sample machine for each test; the journal starts after it.
class SampleMachineTest : public AccesorTest {
 protected:
  void SetUp() override {
    AccesorTest::SetUp();
    ASSERT_TRUE(sample::Load());
    ASSERT_EQ(m_cAccesor.InitAccesor(), S_OK);
    sim::wbem::ClearJournal();
  }
  void TearDown() override {
    m_cAccesor.UninitAccesor();
    AccesorTest::TearDown();
  }

  CAccesor m_cAccesor{L"127.0.0.1"};
};

}  // namespace datest
