#pragma once
// The module's units called directly: the module's own code, without doubles, loaded as
// the platform loads a co-installer, on the small machine or on the bundled sample
// machine with a connection to its provider.
#include <sim/loader.h>
#include <sim/machine.h>

#include <optional>

#include "accesor.h"
#include "com_thread.h"
#include "tavo_fixture.h"
#include "units_test_api.h"

namespace tavotest {

class UnitsTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    sim::loader::InstallFile(QOR_TAVO_UNITS_TESTLIB, kCompanionPath);
  }
  void TearDown() override {
    if (m_accesor) m_accesor->UninitAccesor();
    m_accesor.reset();
    m_com.reset();
    if (m_module) FreeLibrary(std::exchange(m_module, nullptr));
    ModuleTest::TearDown();
  }

  const UnitsApi& LoadUnits() {
    m_module = LoadLibraryW(kCompanionPath);
    EXPECT_NE(m_module, nullptr) << GetLastError();
    if (!m_module) throw std::runtime_error("the module's units did not load");
    auto testUnits = reinterpret_cast<TestUnitsFn>(reinterpret_cast<void*>(GetProcAddress(m_module, "TestUnits")));
    m_units = testUnits();
    return *m_units;
  }

  // The bundled sample machine in place of the small one, the module loaded on it, and a
  // connection to its provider.
  const UnitsApi& LoadUnitsOnSampleMachine() {
    sim::Reset();
    auto loaded = sim::LoadMachine(QOR_BUILT_SAMPLE_MACHINE_DIR);
    EXPECT_TRUE(loaded) << loaded.error;
    sim::loader::InstallFile(QOR_TAVO_UNITS_TESTLIB, kCompanionPath);
    m_com.emplace();
    m_accesor.emplace(L"127.0.0.1");
    EXPECT_EQ(m_accesor->InitAccesor(), S_OK);
    return LoadUnits();
  }

  CAccesor* Accesor() { return m_accesor ? &*m_accesor : nullptr; }

  const UnitsApi* m_units = nullptr;
  std::optional<qortest::ComThread> m_com;
  std::optional<CAccesor> m_accesor;
};

}  // namespace tavotest
