// Device installation (SetupAPI): the layout of the records the co-installer interface
// hands around, device information sets and the errors of their calls. A machine has
// whatever network devices it has, none at all under Wine, so the cases rest on what
// holds for any set.
#include <conformance.h>
#include <setupapi.h>
#include <devguid.h>

#include <cstddef>

namespace {

// A set destroyed with the case's scope.
class DeviceList {
 public:
  // Takes over the set. It accepts the result of a failed call too, so a case can wrap first and
  // assert afterwards.
  explicit DeviceList(HDEVINFO hSet) : m_hSet(hSet) {}
  ~DeviceList() {
    // The functions that make a set report failure with INVALID_HANDLE_VALUE, not null, so this is
    // the value that means nothing to destroy.
    if (m_hSet != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(m_hSet);
  }
  // A copy would destroy the same set a second time.
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;
  // Lends the handle; the set still ends with this object.
  HDEVINFO get() const { return m_hSet; }

 private:
  HDEVINFO m_hSet;
};

TEST(Records, TheirLayoutIsThePlatformsOn64Bits) {
  EXPECT_EQ(sizeof(SP_DEVINFO_DATA), 32u);
  EXPECT_EQ(sizeof(SP_CLASSINSTALL_HEADER), 8u);
  EXPECT_EQ(sizeof(SP_PROPCHANGE_PARAMS), 20u) << "header, state change, scope, hardware profile";
  EXPECT_EQ(sizeof(SP_REMOVEDEVICE_PARAMS), 16u);
  EXPECT_EQ(sizeof(COINSTALLER_CONTEXT_DATA), 16u);
  // An 8-byte header, 4 bytes of flags and 4 of padding put the page handles at 16. Twenty
  // pointers of 8 bytes end at 176, and the count, its padding and a window handle bring the
  // record to 192.
  EXPECT_EQ(sizeof(SP_ADDPROPERTYPAGE_DATA), 192u);
  EXPECT_EQ(offsetof(SP_ADDPROPERTYPAGE_DATA, DynamicPages), 16u);
  EXPECT_EQ(offsetof(SP_ADDPROPERTYPAGE_DATA, NumDynamicPages), 176u);
  EXPECT_EQ(MAX_INSTALLWIZARD_DYNAPAGES, 20);
  // The driver path closes the record; its characters are the platform's wide ones.
  EXPECT_EQ(offsetof(SP_DEVINSTALL_PARAMS_W, DriverPath), 60u);
  // Rounds the size up to a multiple of 8 for the pointers inside: 60 + 260 * 2 is 580, which
  // becomes 584.
  EXPECT_EQ(sizeof(SP_DEVINSTALL_PARAMS_W), (60 + MAX_PATH * sizeof(WCHAR) + 7) / 8 * 8);
}

// Neither a class nor DIGCF_ALLCLASSES is given, so the call cannot tell which devices are meant.
TEST(DeviceSets, ClassDevicesNeedAClassUnlessEveryClassIsAsked) {
  SetLastError(0);
  EXPECT_EQ(SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A machine without network devices passes as well: the first call then fails, the loop body is
// skipped and the error is the same.
TEST(DeviceSets, AWalkOfTheNetworkClassEndsWithNoMoreItems) {
  DeviceList list(SetupDiGetClassDevsW(&GUID_DEVCLASS_NET, nullptr, nullptr, DIGCF_PRESENT));
  ASSERT_NE(list.get(), INVALID_HANDLE_VALUE);
  SP_DEVINFO_DATA data{};
  // The caller states the record's size before the first call; without it the walk would fail for
  // a reason other than its end.
  data.cbSize = sizeof data;
  DWORD dwIndex = 0;
  while (SetupDiEnumDeviceInfo(list.get(), dwIndex, &data)) {
    EXPECT_TRUE(IsEqualGUID(data.ClassGuid, GUID_DEVCLASS_NET)) << "device " << dwIndex;
    ++dwIndex;
  }
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS)) << "after " << dwIndex << " devices";
}

// Index 0 may name no device at all, so these errors hold for an empty set only if the record is
// checked before the index is looked up.
TEST(DeviceSets, TheWalkChecksItsRecord) {
  DeviceList list(SetupDiGetClassDevsW(&GUID_DEVCLASS_NET, nullptr, nullptr, 0));
  ASSERT_NE(list.get(), INVALID_HANDLE_VALUE);
  struct Case {
    const char* pszName;
    DWORD cbSize;
    // When false, a null pointer is passed in place of the record.
    bool bRecord;
    DWORD dwError;
  } cases[] = {
      {"no record", sizeof(SP_DEVINFO_DATA), false, ERROR_INVALID_PARAMETER},
      {"a size of 0", 0, true, ERROR_INVALID_USER_BUFFER},
      {"a size one byte short", sizeof(SP_DEVINFO_DATA) - 1, true, ERROR_INVALID_USER_BUFFER},
  };
  for (const Case& c : cases) {
    SP_DEVINFO_DATA data{};
    data.cbSize = c.cbSize;
    SetLastError(0);
    EXPECT_FALSE(SetupDiEnumDeviceInfo(list.get(), 0, c.bRecord ? &data : nullptr)) << c.pszName;
    EXPECT_EQ(GetLastError(), c.dwError) << c.pszName;
  }
}

TEST(DeviceSets, AnInstanceIdOfNoDeviceIsNoSuchDevice) {
  // Starts from an empty set of the class, so the device can come only from the instance id.
  DeviceList list(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_NET, nullptr));
  ASSERT_NE(list.get(), INVALID_HANDLE_VALUE);
  SP_DEVINFO_DATA data{};
  data.cbSize = sizeof data;
  SetLastError(0);
  EXPECT_FALSE(SetupDiOpenDeviceInfoW(list.get(), L"ROOT\\QOR_NO_SUCH_DEVICE\\0000", nullptr, 0, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_DEVINST));
}

TEST(InstallParams, TheRecordNeedsItsSize) {
  DeviceList list(SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_NET, nullptr));
  ASSERT_NE(list.get(), INVALID_HANDLE_VALUE);
  SP_DEVINSTALL_PARAMS_W params{};
  // Four bytes short of 584 is 580, exactly the end of the driver path: even a size that leaves
  // out just the padding is refused. The null device asks for the parameters of the set itself.
  params.cbSize = sizeof params - 4;
  SetLastError(0);
  EXPECT_FALSE(SetupDiGetDeviceInstallParamsW(list.get(), nullptr, &params));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
}

}  // namespace
