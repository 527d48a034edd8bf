// BootPane and DiagPane: the boot-agent tab and its questions, and the diagnostics
// library's adapter under test.
#include <gmock/gmock.h>
#include <sim/siblings.h>

#include "siblings_fixture.h"

namespace siblings_test {
namespace {

using testing::ElementsAre;
using BootAndDiagTest = SiblingsTest;

// Fetches exports from the two libraries by name, calls them through their declared function
// types, and checks either what they hand back or what the shared journal recorded. An export
// gives its default answer until Script sets another for that function name, so a test reads the
// default first and the scripted one after. The fixture loads the sample machine before each test
// and frees the libraries after it.
TEST_F(BootAndDiagTest, NoBootAgentUpdateRunsUnlessScripted) {
  auto inUse = Export<siblings::BaIsUpdateBootAgentInUseFn>(sim::siblings::kBootPane, "BA_IsUpdateBootAgentInUse");
  EXPECT_FALSE(inUse(kE118));
  sim::siblings::Answer running;
  running.result = true;
  sim::siblings::Script("BA_IsUpdateBootAgentInUse", running);
  EXPECT_TRUE(inUse(kE118));
  // This call is judged by the journal alone. CallsOf filters by function, so index 0 is this call
  // although two others came before it, and numbers and booleans are kept as text.
  Export<siblings::BaRefreshCustomPagesFn>(sim::siblings::kBootPane, "BA_RefreshBACustomPages")(kE118, 0, 2, true);
  EXPECT_THAT(sim::siblings::CallsOf("BA_RefreshBACustomPages")[0].arguments, ElementsAre(kE118, L"0", L"2", L"true"));
}

TEST_F(BootAndDiagTest, TheBootAgentTabNamesItsAdapter) {
  CCommonAdapDeviceInfo adapter;
  adapter.SetCommonAdapDeviceInfo(kE118, L"");
  OneDevice device(kE118Device);
  HPROPSHEETPAGE page = nullptr;
  ASSERT_TRUE(Export<siblings::CreateBootAgentTabFn>(sim::siblings::kBootPane, "CreateBootAgentTab")(
      &page, device.set(), device.data(), &adapter, nullptr, nullptr));
  // Argument 3 is the fourth parameter, the adapter pointer, which the journal records by the
  // adapter's NetCfgInstanceId and not as an address.
  EXPECT_EQ(sim::siblings::Calls()[0].arguments[3], kE118);
  ShownPage shown = Show(page);
  EXPECT_EQ(shown.tab, L"Boot Options");
  EXPECT_EQ(shown.name, L"Bramox(R) Ethernet Connection E-118");
}

TEST_F(BootAndDiagTest, TheAdapterUnderTestIsNoneUnlessScripted) {
  auto adapterUnderTest = Export<siblings::ReturnTavoAdapIdFn>(sim::siblings::kDiagPane, "ReturnTAVOAdapID");
  // The old text proves that the export writes an empty string and does not merely leave the
  // argument alone.
  std::wstring id = L"stale";
  adapterUnderTest(id);
  EXPECT_EQ(id, L"");
  sim::siblings::Answer testing;
  testing.text = L"{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}";
  sim::siblings::Script("ReturnTAVOAdapID", testing);
  adapterUnderTest(id);
  EXPECT_EQ(id, kE118);
  Export<siblings::ChangeTestStateFn>(sim::siblings::kDiagPane, "ChangeTestState")(false);
  EXPECT_THAT(sim::siblings::CallsOf("ChangeTestState")[0].arguments, ElementsAre(L"false"));
}

TEST_F(BootAndDiagTest, TheDiagnosticsResourceIsTheLibraryItself) {
  HINSTANCE resource = nullptr;
  ASSERT_TRUE(Export<siblings::LoadDiagResourceFn>(sim::siblings::kDiagPane, "LoadDiagResource")(&resource));
  // Loading a library that is already loaded gives the same handle, so the two can be compared
  // directly.
  EXPECT_EQ(resource, Load(sim::siblings::kDiagPane));
  CCommonAdapDeviceInfo adapter;
  adapter.SetCommonAdapDeviceInfo(kE118, L"");
  Export<siblings::RunDiagnosticsServiceFn>(sim::siblings::kDiagPane, "RunDiagnosticsService")(&adapter, nullptr);
  Export<siblings::FreeDiagResourceFn>(sim::siblings::kDiagPane, "FreeDiagResource")(resource);
  EXPECT_EQ(sim::siblings::CallsOf("RunDiagnosticsService")[0].arguments[0], kE118);
  EXPECT_EQ(sim::siblings::CallsOf("FreeDiagResource").size(), 1u);
}

}  // namespace
}  // namespace siblings_test
