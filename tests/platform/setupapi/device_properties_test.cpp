// A device's instance id, its registry properties and its registry keys.
#include <gmock/gmock.h>
#include <sim/registry.h>

#include <cstring>

#include "setupapi_fixture.h"

namespace setupapi_test {
namespace {

using DevicePropertiesTest = OneDevice;

// Checks what SetupAPI reports about one device against the small machine the fixture loads into
// the simulated registry. Each test starts with the network adapter already opened in m_list as
// m_data, so the calls need no lookup of their own. Tests of failing calls set the last error to
// zero first, so a code left by an earlier call can't pass for the expected one. Instance ids are
// measured in characters, registry properties in bytes; Text turns such bytes into a string and
// drops trailing nulls, so that it compares equal to a plain literal.
std::wstring Text(const BYTE* bytes, DWORD size) {
  std::wstring text(size / sizeof(wchar_t), L'\0');
  // Copies whole characters: an odd byte at the end is left out, because the length was already
  // rounded down by the division.
  std::memcpy(text.data(), bytes, text.size() * sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

TEST_F(DevicePropertiesTest, InstanceIdWithItsRequiredSizeInCharacters) {
  // The count includes the terminating null, so it is one more than wcslen gives.
  const DWORD needed = static_cast<DWORD>(std::wcslen(kPciAdapter) + 1);
  wchar_t id[MAX_PATH] = {};
  DWORD required = 0;
  ASSERT_TRUE(SetupDiGetDeviceInstanceIdW(m_list.get(), &m_data, id, MAX_PATH, &required));
  EXPECT_STREQ(id, kPciAdapter);
  EXPECT_EQ(required, needed);

  // Zero goes with a null buffer, as a caller asking for the size would do. One less than needed
  // has room for the text but not for its terminator, and must fail too.
  for (DWORD size : {DWORD{0}, needed - 1}) {
    // Cleared on each pass, or the size from the pass before would satisfy the check below.
    required = 0;
    SetLastError(0);
    EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(m_list.get(), &m_data, size ? id : nullptr, size, &required)) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << size;
    EXPECT_EQ(required, needed) << size;
  }
}

TEST_F(DevicePropertiesTest, ARecordOfTheWrongSizeIsAnInvalidParameter) {
  SP_DEVINFO_DATA data = m_data;
  // The copy is a valid record in all but its size, so the size alone must cause the refusal.
  // m_data itself stays as the fixture opened it.
  data.cbSize = sizeof data + 4;
  wchar_t id[MAX_PATH];
  BYTE buffer[64];
  SetLastError(0);
  EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(m_list.get(), &data, id, MAX_PATH, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(m_list.get(), &data, SPDRP_DEVICEDESC, nullptr, buffer, 64, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The expected texts are the values LoadSmallMachine puts under the adapter's Enum key. The
// friendly name and the description differ by the "#2" at the end, so mixing up the two properties
// would show.
TEST_F(DevicePropertiesTest, RegistryPropertiesComeFromTheInstanceKey) {
  struct Case {
    DWORD property;
    DWORD type;
    std::wstring text;
  } cases[] = {
      {SPDRP_FRIENDLYNAME, REG_SZ, L"Test Gigabit Adapter #2"},
      {SPDRP_DEVICEDESC, REG_SZ, L"Test Gigabit Adapter"},
      {SPDRP_DRIVER, REG_SZ, L"{4d36e972-e325-11ce-bfc1-08002be10318}\\0000"},
      {SPDRP_CLASSGUID, REG_SZ, L"{4d36e972-e325-11ce-bfc1-08002be10318}"},
  };
  for (const Case& c : cases) {
    BYTE buffer[520] = {};
    DWORD type = 0, required = 0;
    ASSERT_TRUE(
        SetupDiGetDeviceRegistryPropertyW(m_list.get(), &m_data, c.property, &type, buffer, sizeof buffer, &required))
        << c.property;
    EXPECT_EQ(type, c.type) << c.property;
    // The required size is the byte count of the value just read, which keeps the unused rest of
    // the buffer out of the comparison.
    EXPECT_EQ(Text(buffer, required), c.text) << c.property;
  }
  // Filled with ones because the stored ConfigFlags value is zero: a call that wrote nothing would
  // leave 0xFF and fail the check.
  BYTE flags[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  DWORD type = 0;
  ASSERT_TRUE(SetupDiGetDeviceRegistryPropertyW(m_list.get(), &m_data, SPDRP_CONFIGFLAGS, &type, flags, 4, nullptr));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(flags[0], 0);
}

TEST_F(DevicePropertiesTest, AShortBufferLearnsTheSizeAndTypeInBytes) {
  // The name has 23 characters; with its terminator that makes 24, or 48 bytes at two bytes each.
  // The eight-byte buffer below holds four characters of it.
  const DWORD needed = static_cast<DWORD>((std::wcslen(L"Test Gigabit Adapter #2") + 1) * sizeof(wchar_t));
  BYTE buffer[8];
  for (DWORD size : {DWORD{0}, DWORD{8}}) {
    DWORD type = 0, required = 0;
    SetLastError(0);
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(m_list.get(), &m_data, SPDRP_FRIENDLYNAME, &type,
                                                   size ? buffer : nullptr, size, &required));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << size;
    EXPECT_EQ(required, needed) << size;
    // The type is given even though the call fails, so one query tells a caller both how much to
    // allocate and how to read it.
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << size;
  }
}

// A valid property code without a value gives ERROR_INVALID_DATA, which callers can take as "not
// set". A code outside the range gives a different error, and SPDRP_MAXIMUM_PROPERTY is the first
// such code.
TEST_F(DevicePropertiesTest, MissingAndUnknownProperties) {
  BYTE buffer[64];
  struct Case {
    const char* name;
    DWORD property;
    DWORD error;
  } cases[] = {
      {"a property the device does not have", SPDRP_MFG, ERROR_INVALID_DATA},
      {"a property no device keeps here", SPDRP_CAPABILITIES, ERROR_INVALID_DATA},
      {"beyond the last property", SPDRP_MAXIMUM_PROPERTY, ERROR_INVALID_REG_PROPERTY},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(m_list.get(), &m_data, c.property, nullptr, buffer, 64, nullptr))
        << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST_F(DevicePropertiesTest, OpenDevRegKeyGivesTheDriverKeyAndTheHardwareKey) {
  // The driver key is found through the device's Driver value, which names the class key's subkey
  // 0000. NetCfgInstanceId is stored there and not under the instance key, so reading it shows
  // that the right key was opened.
  HKEY driver = SetupDiOpenDevRegKey(m_list.get(), &m_data, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
  // Failure is INVALID_HANDLE_VALUE and not null, unlike with many calls that return a handle.
  ASSERT_NE(driver, static_cast<HKEY>(INVALID_HANDLE_VALUE));
  wchar_t guid[100] = {};
  // In bytes, as the registry functions count, not in characters.
  DWORD size = sizeof guid;
  EXPECT_EQ(RegQueryValueExW(driver, L"NetCfgInstanceId", nullptr, nullptr, reinterpret_cast<BYTE*>(guid), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(guid, L"{11111111-2222-3333-4444-555555555555}");
  // Read access only: a write is refused.
  DWORD one = 1;
  EXPECT_EQ(RegSetValueExW(driver, L"X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  RegCloseKey(driver);

  HKEY hardware = SetupDiOpenDevRegKey(m_list.get(), &m_data, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_ALL_ACCESS);
  ASSERT_NE(hardware, static_cast<HKEY>(INVALID_HANDLE_VALUE));
  EXPECT_EQ(RegSetValueExW(hardware, L"X", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  RegCloseKey(hardware);
  // Looks the value up by its full path, which shows that DIREG_DEV opened the "Device Parameters"
  // subkey and not the instance key itself.
  EXPECT_TRUE(sim::registry::GetValue(EnumKey(kPciAdapter) + L"\\Device Parameters", L"X"));
  // Holds only if both handles above were closed and SetupAPI left no key of its own open on the
  // way.
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
}

TEST_F(DevicePropertiesTest, OpenDevRegKeyFailsWithInvalidHandleValue) {
  // Points the device at a class subkey that does not exist. The first case depends on this; the
  // others ask for the hardware key or fail on their flags.
  sim::registry::SetString(EnumKey(kPciAdapter), L"Driver", L"{4d36e972-e325-11ce-bfc1-08002be10318}\\0099");
  struct Case {
    const char* name;
    DWORD scope;
    DWORD keyType;
    DWORD error;
  } cases[] = {
      {"a driver key that is not there", DICS_FLAG_GLOBAL, DIREG_DRV, ERROR_KEY_DOES_NOT_EXIST},
      {"no hardware profile keys", DICS_FLAG_CONFIGSPECIFIC, DIREG_DEV, ERROR_KEY_DOES_NOT_EXIST},
      {"an unknown scope", 7, DIREG_DEV, ERROR_INVALID_FLAGS},
      {"both keys at once", DICS_FLAG_GLOBAL, DIREG_BOTH, ERROR_INVALID_FLAGS},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(SetupDiOpenDevRegKey(m_list.get(), &m_data, c.scope, 0, c.keyType, KEY_READ),
              static_cast<HKEY>(INVALID_HANDLE_VALUE))
        << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace setupapi_test
