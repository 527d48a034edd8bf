/*
 * Gives a WMI test a small known repository and turns what comes back from it into plain strings
 * to compare. SetUp loads the MOF text and then connects; Get and Query go through that one
 * connection, Query handing its enumerator to Drain. Text reads a property of the objects they
 * return, and TakeNames empties a name array. Helpers record a failed call with EXPECT and go on,
 * so a caller may receive a null pointer or an empty vector.
 */
#pragma once
// What the WMI tests share: COM on the test's thread, a small repository in MOF, a
// connection to it, and readers of VARIANTs and name arrays.
#include <atlbase.h>
#include <gtest/gtest.h>
#include <sim/sim.h>
#include <sim/wbem.h>
#include <wbemidl.h>
#include <windows.h>

#include <string>
#include <vector>

#include "com_thread.h"

namespace wbem_test {

using ATL::CComBSTR;
using ATL::CComPtr;
using ATL::CComVariant;

using qortest::ComThread;

inline constexpr const wchar_t* kNamespace = L"ROOT\\Test";

// Settings of two kinds under one base class, a service with methods, and adapters in a
// team through an association.
inline constexpr const wchar_t* kRepository = LR"mof(
#pragma namespace("\\\\.\\ROOT\\Test")

[Description("A setting of a device")]
class Test_Setting
{
  [key] string Caption;
  [key] string ParentId;
  string Description;
  boolean Writable = TRUE;
};

class Test_SettingInt : Test_Setting
{
  sint32 CurrentValue;
  uint32 Max = 100;
  sint8 Small;
  uint8 Byte;
  sint16 Short;
  uint16 Word;
  char16 Letter;
  real64 Ratio;
  datetime Changed;
};

class Test_SettingEnum : Test_Setting
{
  [ValueMap{"0", "1", "2"}, Values{"Off", "On", "Auto"}: Amended] uint32 CurrentValue;
  string PossibleValues[];
  uint64 Detail;
  sint64 Offset;
};

class Test_Warning
{
  uint32 ErrorCode;
  string MessageText;
};

class Test_Service
{
  [key] string Name;
  [implemented] void BeginApply([out] sint32 ClientSetHandle);
  uint32 Apply([in] sint32 ClientSetHandle, [out] uint32 FollowupAction, [out] Test_Warning WarningMessages[]);
};

class Test_Team
{
  [key] string Name;
  string Caption;
};

class Test_Adapter
{
  [key] string DeviceID;
  string Caption;
  uint64 Speed;
  boolean Enabled;
};

[Association]
class Test_TeamMember
{
  [key] Test_Team ref GroupComponent;
  [key] Test_Adapter ref PartComponent;
  uint32 AdapterFunction;
};

instance of Test_SettingInt
{
  Caption = "Jumbo";
  ParentId = "{A}";
  Description = "Jumbo \"frames\"";
  CurrentValue = 70000;
  Small = -5;
  Byte = 200;
  Short = -300;
  Word = 65535;
  Letter = 'x';
  Ratio = 0.5;
  Changed = "20240102030405.000000+000";
};

instance of Test_SettingEnum
{
  Caption = "Speed";
  ParentId = "{A}";
  CurrentValue = 1;
  PossibleValues = {"0", "1", "2"};
  Detail = 18446744073709551615;
  Offset = -9000000000;
};

instance of Test_SettingEnum
{
  Caption = "Speed";
  ParentId = "{B}";
  CurrentValue = 2;
  PossibleValues = {};
  Writable = FALSE;
};

instance of Test_Service { Name = "Core"; };

instance of Test_Team { Name = "T1"; Caption = "Team one"; };
instance of Test_Adapter { DeviceID = "{A}"; Caption = "Adapter A"; Speed = 1000000000; Enabled = TRUE; };
instance of Test_Adapter { DeviceID = "{B}"; Caption = "Adapter B"; Enabled = FALSE; };
instance of Test_Adapter { DeviceID = "{C}"; Caption = "Adapter C"; };
instance of Test_TeamMember
{
  GroupComponent = "Test_Team.Name=\"T1\"";
  PartComponent = "Test_Adapter.DeviceID=\"{A}\"";
  AdapterFunction = 1;
};
instance of Test_TeamMember
{
  GroupComponent = "Test_Team.Name=\"T1\"";
  PartComponent = "Test_Adapter.DeviceID=\"{B}\"";
  AdapterFunction = 2;
};
)mof";

// Returns null when either call fails. The failure is recorded with EXPECT because ASSERT cannot
// be used in a function that returns a value, so the caller has to check the pointer.
inline CComPtr<IWbemServices> Connect(const wchar_t* resource = L"\\\\.\\ROOT\\Test", const wchar_t* locale = nullptr) {
  CComPtr<IWbemLocator> locator;
  EXPECT_EQ(locator.CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  CComPtr<IWbemServices> services;
  if (locator) {
    // The temporary CComBSTRs live until the whole expression ends, so the strings outlast the
    // call. A null locale goes in as a null BSTR.
    EXPECT_EQ(locator->ConnectServer(CComBSTR(resource), nullptr, nullptr, locale ? CComBSTR(locale) : CComBSTR(),
                                     0, nullptr, nullptr, &services),
              S_OK);
  }
  return services;
}

// A loaded repository and a connection to it, with COM on the test's thread.
class Repository : public testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so the tests can use services
  // without a null check.
  void SetUp() override {
    auto loaded = sim::wbem::LoadMofText(kRepository, "repository.mof");
    ASSERT_TRUE(loaded) << loaded.error;
    services = Connect();
    ASSERT_TRUE(services);
  }

  // A failed lookup is recorded and gives null, so a test that goes on to use the object has to
  // check it first.
  CComPtr<IWbemClassObject> Get(const wchar_t* path, LONG flags = 0) {
    CComPtr<IWbemClassObject> object;
    EXPECT_EQ(services->GetObject(CComBSTR(path), flags, nullptr, &object, nullptr), S_OK) << path;
    return object;
  }

  // Every object of an enumerator, read one at a time to its end.
  static std::vector<CComPtr<IWbemClassObject>> Drain(IEnumWbemClassObject* enumerator) {
    std::vector<CComPtr<IWbemClassObject>> objects;
    while (true) {
      IWbemClassObject* object = nullptr;
      ULONG returned = 0;
      // Asking for one object without a time limit leaves two expected outcomes: success with an
      // object, or WBEM_S_FALSE with a count of 0 at the end. Another status also ends the loop,
      // but fails the test.
      HRESULT hr = enumerator->Next(WBEM_INFINITE, 1, &object, &returned);
      if (hr != WBEM_S_NO_ERROR) {
        EXPECT_EQ(hr, WBEM_S_FALSE);
        EXPECT_EQ(returned, 0u);
        return objects;
      }
      // Attach takes over the reference that Next handed out. Constructing the CComPtr from the
      // raw pointer would add a second reference, and the object would leak.
      objects.emplace_back();
      objects.back().Attach(object);
    }
  }

  // The status is compared with the expected one, but the early return depends on the status
  // itself: a failed call gives an empty vector, whether or not the failure was expected.
  std::vector<CComPtr<IWbemClassObject>> Query(const std::wstring& wql, HRESULT expected = S_OK) {
    CComPtr<IEnumWbemClassObject> enumerator;
    HRESULT hr = services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(wql.c_str()), 0, nullptr, &enumerator);
    EXPECT_EQ(hr, expected) << std::string(wql.begin(), wql.end());
    if (FAILED(hr)) return {};
    return Drain(enumerator);
  }

  // Declared before services so that it is destroyed after it: the connection is released while
  // com still exists.
  ComThread com;
  CComPtr<IWbemServices> services;
};

// A property's value as text: texts as they are, numbers in decimal, NULL for null.
inline std::wstring Text(IWbemClassObject* object, const wchar_t* name) {
  // Failures come back as marker texts, so a comparison in a test fails and shows which step went
  // wrong.
  CComVariant value;
  if (FAILED(object->Get(name, 0, &value, nullptr, nullptr))) return L"<failed>";
  if (value.vt == VT_NULL) return L"NULL";
  // A null BSTR stands for the empty string in COM, and a std::wstring must not be built from a
  // null pointer.
  if (value.vt == VT_BSTR) return value.bstrVal ? value.bstrVal : L"";
  // Handled before the general conversion, which without VARIANT_ALPHABOOL would write true as -1.
  if (value.vt == VT_BOOL) return value.boolVal ? L"TRUE" : L"FALSE";
  CComVariant converted;
  if (FAILED(VariantChangeType(&converted, &value, 0, VT_BSTR))) return L"<type>";
  return converted.bstrVal;
}

// The texts of a one-dimensional SAFEARRAY of BSTRs; the array is destroyed.
inline std::vector<std::wstring> TakeNames(SAFEARRAY* names) {
  std::vector<std::wstring> result;
  // These starting bounds make the loop run zero times if the bounds cannot be read, as with a
  // null array.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(names, 1, &lower);
  SafeArrayGetUBound(names, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    BSTR name = nullptr;
    // SafeArrayGetElement hands out a copy of the string, which is why each one is freed below.
    SafeArrayGetElement(names, &i, &name);
    result.emplace_back(name ? name : L"");
    SysFreeString(name);
  }
  SafeArrayDestroy(names);
  return result;
}

// Cuts each character down to a char, which keeps ASCII text such as the queries in failure
// messages.
inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace wbem_test
