// Device installation parameters and class installation parameters of a set and of its
// devices.
#include <gmock/gmock.h>

#include "setupapi_fixture.h"

namespace setupapi_test {
namespace {

using InstallParamsTest = OneDevice;

// Tests the two kinds of parameters a device information set keeps: installation parameters, which
// are mostly flags, and class installation parameters, a record whose layout depends on its DIF
// code. The tests store a record, read it back, and check the flags, sizes and error codes that go
// with it. Storing a class record also shows in the installation flags, which is why tests of one
// kind read the other. InstallParams reads a device's parameters, or the set's own when data is
// null; a failed read is reported as a test failure but still returns the zeroed structure.
SP_DEVINSTALL_PARAMS_W InstallParams(HDEVINFO set, PSP_DEVINFO_DATA data) {
  SP_DEVINSTALL_PARAMS_W params{};
  params.cbSize = sizeof params;
  EXPECT_TRUE(SetupDiGetDeviceInstallParamsW(set, data, &params)) << GetLastError();
  return params;
}

// The header's cbSize is the size of the header alone, not of the whole record. The full size goes
// to SetupDiSetClassInstallParamsW as a separate argument, and the two must not be swapped.
SP_PROPCHANGE_PARAMS PropertyChange(DWORD state, DWORD scope = DICS_FLAG_GLOBAL) {
  SP_PROPCHANGE_PARAMS params{};
  params.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  params.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
  params.StateChange = state;
  params.Scope = scope;
  return params;
}

TEST_F(InstallParamsTest, DeviceFlagsAreKeptPerDeviceAndSet) {
  SP_DEVINSTALL_PARAMS_W params = InstallParams(m_list.get(), &m_data);
  EXPECT_EQ(params.Flags, 0u);
  // Changes the structure that was just read instead of a fresh one, so the other fields go back
  // as they were.
  params.Flags |= DI_QUIETINSTALL;
  params.FlagsEx |= DI_FLAGSEX_POWERPAGE_ADDED;
  ASSERT_TRUE(SetupDiSetDeviceInstallParamsW(m_list.get(), &m_data, &params));
  SP_DEVINSTALL_PARAMS_W device = InstallParams(m_list.get(), &m_data);
  EXPECT_EQ(device.Flags, static_cast<DWORD>(DI_QUIETINSTALL));
  EXPECT_EQ(device.FlagsEx, static_cast<DWORD>(DI_FLAGSEX_POWERPAGE_ADDED));
  // The set's own parameters are apart from its devices'.
  EXPECT_EQ(InstallParams(m_list.get(), nullptr).Flags, 0u);
}

TEST_F(InstallParamsTest, InstallParamsNeedTheirSize) {
  SP_DEVINSTALL_PARAMS_W params{};
  // A size never filled in, and one two bytes short of the structure. Reading and writing must
  // both refuse them.
  for (DWORD size : {DWORD{0}, static_cast<DWORD>(sizeof params - 2)}) {
    params.cbSize = size;
    SetLastError(0);
    EXPECT_FALSE(SetupDiGetDeviceInstallParamsW(m_list.get(), &m_data, &params)) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER)) << size;
    SetLastError(0);
    EXPECT_FALSE(SetupDiSetDeviceInstallParamsW(m_list.get(), &m_data, &params)) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER)) << size;
  }
}

TEST_F(InstallParamsTest, ClassParamsRoundTripAndShowInTheFlags) {
  SP_PROPCHANGE_PARAMS set = PropertyChange(DICS_DISABLE);
  ASSERT_TRUE(SetupDiSetClassInstallParamsW(m_list.get(), &m_data, &set.ClassInstallHeader, sizeof set));
  // The caller never sets this flag: storing the class parameters turns it on, and clearing them
  // below turns it off again.
  EXPECT_TRUE(InstallParams(m_list.get(), &m_data).Flags & DI_CLASSINSTALLPARAMS);

  SP_PROPCHANGE_PARAMS read{};
  // The header size must be filled in before the read. The DIF code stays zero here, so the value
  // checked below can only have come from the call.
  read.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  DWORD required = 0;
  ASSERT_TRUE(SetupDiGetClassInstallParamsW(m_list.get(), &m_data, &read.ClassInstallHeader, sizeof read, &required));
  EXPECT_EQ(required, sizeof read);
  EXPECT_EQ(read.ClassInstallHeader.InstallFunction, static_cast<DI_FUNCTION>(DIF_PROPERTYCHANGE));
  EXPECT_EQ(read.StateChange, static_cast<DWORD>(DICS_DISABLE));
  EXPECT_EQ(read.Scope, static_cast<DWORD>(DICS_FLAG_GLOBAL));

  // A null header with size zero removes the stored record. Reading afterwards gives an error of
  // its own, so "nothing stored" can be told from "buffer too small".
  ASSERT_TRUE(SetupDiSetClassInstallParamsW(m_list.get(), &m_data, nullptr, 0));
  EXPECT_FALSE(InstallParams(m_list.get(), &m_data).Flags & DI_CLASSINSTALLPARAMS);
  SetLastError(0);
  EXPECT_FALSE(SetupDiGetClassInstallParamsW(m_list.get(), &m_data, &read.ClassInstallHeader, sizeof read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_CLASSINSTALL_PARAMS));
}

TEST_F(InstallParamsTest, AShortBufferLearnsTheSizeAndTheDifCode) {
  SP_ADDPROPERTYPAGE_DATA pages{};
  pages.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  pages.ClassInstallHeader.InstallFunction = DIF_ADDPROPERTYPAGE_ADVANCED;
  // Stores the larger of the two record types, so that a reader with room for a property change
  // meets a record that does not fit.
  ASSERT_TRUE(SetupDiSetClassInstallParamsW(m_list.get(), &m_data, &pages.ClassInstallHeader, sizeof pages));

  // What the property-change reader asks for: the record of another code does not fit.
  SP_PROPCHANGE_PARAMS change{};
  change.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
  DWORD required = 0;
  SetLastError(0);
  EXPECT_FALSE(
      SetupDiGetClassInstallParamsW(m_list.get(), &m_data, &change.ClassInstallHeader, sizeof change, &required));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(required, sizeof pages);
  // The DIF code is written even though the call fails. A reader can thus see that the stored
  // record belongs to another function before it allocates anything.
  EXPECT_EQ(change.ClassInstallHeader.InstallFunction, static_cast<DI_FUNCTION>(DIF_ADDPROPERTYPAGE_ADVANCED));

  required = 0;
  SetLastError(0);
  // Without a buffer the call can report just the size, and must fail in the same way.
  EXPECT_FALSE(SetupDiGetClassInstallParamsW(m_list.get(), &m_data, nullptr, 0, &required));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(required, sizeof pages);
}

// Each row is valid but for one thing, so its error code belongs to that one check. A wrong header
// or too many pages gives ERROR_INVALID_USER_BUFFER, a record of the wrong length
// ERROR_INVALID_PARAMETER, and an unknown state or scope ERROR_INVALID_FLAGS.
TEST_F(InstallParamsTest, ClassParamsAreCheckedBeforeTheyAreKept) {
  struct Case {
    const char* name;
    // Goes into the header's cbSize, while size below is the length passed to the call. The first
    // row breaks the former, the second the latter.
    DWORD headerSize;
    DI_FUNCTION function;
    DWORD size;
    DWORD state;
    DWORD scope;
    // Used by the page rows alone, as state and scope are by the property-change rows; the rest
    // carry zero.
    DWORD pages;
    DWORD error;
  } cases[] = {
      {"a header of the wrong size", 4, DIF_PROPERTYCHANGE, sizeof(SP_PROPCHANGE_PARAMS), DICS_ENABLE, DICS_FLAG_GLOBAL,
       0, ERROR_INVALID_USER_BUFFER},
      {"less than a header", sizeof(SP_CLASSINSTALL_HEADER), DIF_PROPERTYCHANGE, 4, DICS_ENABLE, DICS_FLAG_GLOBAL, 0,
       ERROR_INVALID_USER_BUFFER},
      {"a property change of another size", sizeof(SP_CLASSINSTALL_HEADER), DIF_PROPERTYCHANGE,
       sizeof(SP_PROPCHANGE_PARAMS) + 4, DICS_ENABLE, DICS_FLAG_GLOBAL, 0, ERROR_INVALID_PARAMETER},
      {"an unknown state change", sizeof(SP_CLASSINSTALL_HEADER), DIF_PROPERTYCHANGE, sizeof(SP_PROPCHANGE_PARAMS), 9,
       DICS_FLAG_GLOBAL, 0, ERROR_INVALID_FLAGS},
      {"an unknown scope", sizeof(SP_CLASSINSTALL_HEADER), DIF_PROPERTYCHANGE, sizeof(SP_PROPCHANGE_PARAMS),
       DICS_ENABLE, 8, 0, ERROR_INVALID_FLAGS},
      {"more pages than a sheet takes", sizeof(SP_CLASSINSTALL_HEADER), DIF_ADDPROPERTYPAGE_ADVANCED,
       sizeof(SP_ADDPROPERTYPAGE_DATA), 0, 0, MAX_INSTALLWIZARD_DYNAPAGES + 1, ERROR_INVALID_USER_BUFFER},
      {"pages of the wrong size", sizeof(SP_CLASSINSTALL_HEADER), DIF_ADDPROPERTYPAGE_ADVANCED,
       sizeof(SP_ADDPROPERTYPAGE_DATA) - 8, 0, 0, 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Both records begin with the same header, so one header assignment serves either kind. The
    // page record is the larger, so a property change passed as four bytes too long still lies
    // within the union.
    union {
      SP_PROPCHANGE_PARAMS change;
      SP_ADDPROPERTYPAGE_DATA pages;
    } params{};
    params.change.ClassInstallHeader = {c.headerSize, c.function};
    if (c.function == DIF_PROPERTYCHANGE) {
      params.change.StateChange = c.state;
      params.change.Scope = c.scope;
    } else {
      params.pages.NumDynamicPages = c.pages;
    }
    SetLastError(0);
    EXPECT_FALSE(SetupDiSetClassInstallParamsW(m_list.get(), &m_data, &params.change.ClassInstallHeader, c.size))
        << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // No row may leave anything behind: after all the refusals the device still has no class
  // parameters.
  SetLastError(0);
  EXPECT_FALSE(SetupDiGetClassInstallParamsW(m_list.get(), &m_data, nullptr, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_CLASSINSTALL_PARAMS));
}

// The upper bound from its accepted side: MAX_INSTALLWIZARD_DYNAPAGES pages are taken, while the
// table above has one more refused. The page handles stay null, so acceptance here rests on the
// sizes and the count.
TEST_F(InstallParamsTest, TheFullPageRecordIsTakenWithTwentyPages) {
  SP_ADDPROPERTYPAGE_DATA pages{};
  pages.ClassInstallHeader = {sizeof(SP_CLASSINSTALL_HEADER), DIF_ADDPROPERTYPAGE_ADVANCED};
  pages.NumDynamicPages = MAX_INSTALLWIZARD_DYNAPAGES;
  EXPECT_TRUE(SetupDiSetClassInstallParamsW(m_list.get(), &m_data, &pages.ClassInstallHeader, sizeof pages));
}

}  // namespace
}  // namespace setupapi_test
