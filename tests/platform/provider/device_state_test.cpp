// The adapters' state follows their devices: an adapter whose device Device Manager
// disabled answers as disabled, by path and in queries, until it is enabled again.
#include <sim/devmgr.h>

#include "provider_support.h"

namespace {

using namespace provider_test;

constexpr const wchar_t* kE118Device = L"PCI\\VEN_B5A0&DEV_0118&SUBSYS_0118B5A0&REV_03\\3&11583659&0&FE";

class DeviceState : public Machine {
 protected:
  std::wstring StatusByPath() { return Text(Get(kPrefix + AdapterPath(kE118)), L"AdapterStatus"); }
  std::wstring StatusInQuery() {
    auto found = Query(L"SELECT AdapterStatus FROM Sulan_PhysicalEthernetAdapter WHERE DeviceID = \"" + kE118 + L"\"");
    return found.size() == 1 ? Text(found[0], L"AdapterStatus") : L"<not one>";
  }
};

TEST_F(DeviceState, ADisabledDeviceHasItsAdapterNeitherEnabledNorLinked) {
  EXPECT_EQ(StatusByPath(), L"34") << "enabled, link up";
  sim::devmgr::Disable(kE118Device);
  EXPECT_EQ(StatusByPath(), L"0");
  EXPECT_EQ(StatusInQuery(), L"0");
  EXPECT_EQ(Text(Get(kPrefix + AdapterPath(kS412P1)), L"AdapterStatus"), L"34") << "other adapters keep theirs";
  sim::devmgr::Enable(kE118Device);
  EXPECT_EQ(StatusByPath(), L"34");
  EXPECT_EQ(StatusInQuery(), L"34");
}

}  // namespace
