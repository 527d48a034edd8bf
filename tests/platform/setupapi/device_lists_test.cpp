// Device information sets: which devices SetupDiGetClassDevsW lists, walking and
// destroying a set, and the errors of the walk.
#include <gmock/gmock.h>
#include <sim/sim.h>

#include "setupapi_fixture.h"

namespace setupapi_test {
namespace {

using testing::ElementsAre;

class DeviceListsTest : public testing::Test {
 protected:
  void SetUp() override { LoadSmallMachine(); }
};

TEST_F(DeviceListsTest, ClassDevicesOfTheNetworkClassAndOfEveryClass) {
  struct Case {
    const char* name;
    const GUID* classGuid;
    DWORD flags;
    std::vector<std::wstring> expected;
  } cases[] = {
      {"network class", &GUID_DEVCLASS_NET, 0, {kPciAdapter, kRootAdapter}},
      {"network class, present", &GUID_DEVCLASS_NET, DIGCF_PRESENT, {kPciAdapter, kRootAdapter}},
      {"storage class", &GUID_DEVCLASS_SCSIADAPTER, 0, {kStorage}},
      {"every class, the GUID ignored", &GUID_DEVCLASS_NET, DIGCF_ALLCLASSES, {kPciAdapter, kStorage, kRootAdapter}},
      {"every class without a GUID", nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT, {kPciAdapter, kStorage, kRootAdapter}},
  };
  for (const Case& c : cases) {
    DeviceList list(SetupDiGetClassDevsW(c.classGuid, nullptr, nullptr, c.flags));
    ASSERT_TRUE(list.valid()) << c.name;
    EXPECT_EQ(list.InstanceIds(), c.expected) << c.name;
  }
}

TEST_F(DeviceListsTest, AnAbsentDeviceIsListedOnlyWithoutDigcfPresent) {
  sim::setupapi::SetPresent(kPciAdapter, false);
  DeviceList present(SetupDiGetClassDevsW(&GUID_DEVCLASS_NET, nullptr, nullptr, DIGCF_PRESENT));
  DeviceList all(SetupDiGetClassDevsW(&GUID_DEVCLASS_NET, nullptr, nullptr, 0));
  EXPECT_THAT(present.InstanceIds(), ElementsAre(kRootAdapter));
  EXPECT_THAT(all.InstanceIds(), ElementsAre(kPciAdapter, kRootAdapter));
}

TEST_F(DeviceListsTest, AnEnumeratorLimitsTheListToItsDevices) {
  DeviceList list(SetupDiGetClassDevsW(&GUID_DEVCLASS_NET, L"root", nullptr, 0));
  EXPECT_THAT(list.InstanceIds(), ElementsAre(kRootAdapter));
}

TEST_F(DeviceListsTest, NoClassWithoutDigcfAllClassesIsRefused) {
  SetLastError(0);
  EXPECT_EQ(SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(DeviceListsTest, EnumDeviceInfoFillsTheRecordAndEndsWithNoMoreItems) {
  DeviceList list(SetupDiGetClassDevsW(&GUID_DEVCLASS_NET, nullptr, nullptr, 0));
  SP_DEVINFO_DATA first{}, again{}, second{};
  first.cbSize = again.cbSize = second.cbSize = sizeof(SP_DEVINFO_DATA);
  ASSERT_TRUE(SetupDiEnumDeviceInfo(list.get(), 0, &first));
  ASSERT_TRUE(SetupDiEnumDeviceInfo(list.get(), 0, &again));
  ASSERT_TRUE(SetupDiEnumDeviceInfo(list.get(), 1, &second));
  EXPECT_EQ(first.ClassGuid, GUID_DEVCLASS_NET);
  EXPECT_EQ(first.DevInst, again.DevInst);
  EXPECT_NE(first.DevInst, second.DevInst);
  EXPECT_NE(first.DevInst, 0u);
  SetLastError(0);
  EXPECT_FALSE(SetupDiEnumDeviceInfo(list.get(), 2, &first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
}

TEST_F(DeviceListsTest, EnumDeviceInfoChecksItsArguments) {
  DeviceList list(SetupDiGetClassDevsW(&GUID_DEVCLASS_NET, nullptr, nullptr, 0));
  SP_DEVINFO_DATA data{};
  struct Case {
    const char* name;
    HDEVINFO set;
    DWORD cbSize;
    bool withRecord;
    DWORD error;
  } cases[] = {
      {"a handle of no set", reinterpret_cast<HDEVINFO>(0x1234), sizeof data, true, ERROR_INVALID_HANDLE},
      {"INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE, sizeof data, true, ERROR_INVALID_HANDLE},
      {"no record", list.get(), sizeof data, false, ERROR_INVALID_PARAMETER},
      {"a size of 0", list.get(), 0, true, ERROR_INVALID_USER_BUFFER},
      {"a size one byte short", list.get(), sizeof data - 1, true, ERROR_INVALID_USER_BUFFER},
  };
  for (const Case& c : cases) {
    data.cbSize = c.cbSize;
    SetLastError(0);
    EXPECT_FALSE(SetupDiEnumDeviceInfo(c.set, 0, c.withRecord ? &data : nullptr)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST_F(DeviceListsTest, OpenDeviceInfoAddsTheDeviceOnceAndChecksItsClass) {
  DeviceList list(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_NET, nullptr));
  SP_DEVINFO_DATA data{};
  data.cbSize = sizeof data;
  ASSERT_TRUE(SetupDiOpenDeviceInfoW(list.get(), L"pci\\ven_1234&dev_0001\\3&0001&0&fe", nullptr, 0, &data));
  ASSERT_TRUE(SetupDiOpenDeviceInfoW(list.get(), kPciAdapter, nullptr, 0, nullptr));
  EXPECT_THAT(list.InstanceIds(), ElementsAre(kPciAdapter));
  struct Case {
    const char* name;
    const wchar_t* id;
    DWORD cbSize;
    DWORD error;
  } cases[] = {
      {"no such device", L"ROOT\\NOSUCH\\0000", sizeof data, static_cast<DWORD>(ERROR_NO_SUCH_DEVINST)},
      {"an enumerator only", L"PCI", sizeof data, static_cast<DWORD>(ERROR_NO_SUCH_DEVINST)},
      {"a device of another class", kStorage, sizeof data, static_cast<DWORD>(ERROR_CLASS_MISMATCH)},
      {"a record of the wrong size", kRootAdapter, 4, static_cast<DWORD>(ERROR_INVALID_USER_BUFFER)},
  };
  for (const Case& c : cases) {
    data.cbSize = c.cbSize;
    SetLastError(0);
    EXPECT_FALSE(SetupDiOpenDeviceInfoW(list.get(), c.id, nullptr, 0, &data)) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST_F(DeviceListsTest, ASetWithoutClassTakesDevicesOfAnyClass) {
  DeviceList list(SetupDiCreateDeviceInfoList(nullptr, nullptr));
  list.Open(kStorage);
  list.Open(kRootAdapter);
  EXPECT_THAT(list.InstanceIds(), ElementsAre(kStorage, kRootAdapter));
}

TEST_F(DeviceListsTest, ARecordOfAnotherSetIsRefused) {
  DeviceList first(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_NET, nullptr));
  DeviceList second(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_NET, nullptr));
  SP_DEVINFO_DATA data = first.Open(kPciAdapter);
  wchar_t id[MAX_PATH];
  SetLastError(0);
  EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(second.get(), &data, id, MAX_PATH, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(DeviceListsTest, ADestroyedSetIsGoneAndALeftOneCountsAsALeak) {
  HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_NET, nullptr, nullptr, 0);
  EXPECT_EQ(sim::setupapi::OpenDeviceInfoSets(), 1u);
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  SetLastError(0);
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(sim::setupapi::OpenDeviceInfoSets(), 0u);

  SetupDiCreateDeviceInfoList(nullptr, nullptr);
  sim::Reset();
  auto leaked = sim::LiveObjects();
  ASSERT_EQ(leaked.size(), 1u);
  EXPECT_EQ(leaked[0], std::make_pair(std::string("device information sets"), size_t{1}));
  sim::Reset();
  EXPECT_TRUE(sim::LiveObjects().empty());
}

}  // namespace
}  // namespace setupapi_test
