/*
 * Loads the sample machine, connects to its provider and wraps the calls in helpers that report
 * failures through gtest. Machine::SetUp builds one services pointer and one context object;
 * reads, queries, writes and method calls pass that context along, so a change made by SetContext
 * or SetMask affects later calls of the same test. Answers come back as COM objects, which Text,
 * Objects and Warnings turn into plain values that can be compared. Stored goes round the
 * connection and asks the simulated store directly, which lets a test tell what was answered from
 * what was kept. The EXPECT checks in the helpers do not stop a test, so a returned pointer can be
 * null after a failure.
 */
#pragma once
// What the provider tests share: the sample machine loaded, a connection to its
// provider made as the module makes it, and the calls the module makes: methods through
// their in-parameter definitions, writes with PutInstance, queries.
#include <atlbase.h>
#include <gtest/gtest.h>
#include <sim/machine.h>
#include <sim/provider.h>
#include <sim/sim.h>
#include <sim/wbem.h>
#include <wbemidl.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "com_thread.h"

namespace provider_test {

using ATL::CComBSTR;
using ATL::CComPtr;
using ATL::CComVariant;

// The braces belong to the id: AdapterPath and SettingPath insert the text as it stands.
inline const std::wstring kE118 = L"{EF82C97D-E255-42F5-85CB-5FE5ABBF10CD}";
inline const std::wstring kN2640P11 = L"{05DCD7D6-11C4-4846-A431-7645DD1A5ABD}";
inline const std::wstring kN2640P21 = L"{3551DE03-7CD8-424F-B099-51F44A6D7BE5}";
inline const std::wstring kN2640P12 = L"{58F91FD7-BC4A-4D51-B607-336383D8E9CA}";
inline const std::wstring kN2640P22 = L"{A789279C-400F-4BB2-8C79-29F80CF190CB}";
inline const std::wstring kS412P1 = L"{A412E5B8-62A6-4C1E-B9F6-F42500AB78C9}";
inline const std::wstring kS412P2 = L"{3486D5C3-C568-42CE-B78E-BB5AA6050C01}";
inline const std::wstring kTeam = L"{4475828A-7BBE-4AA0-AB46-86328C6D7579}";
inline const std::wstring kVlan20 = L"{70A319D5-A4AF-452C-8A0A-F6823BED061D}";
inline const std::wstring kVlan100 = L"{0CCE6BD0-9245-4030-A3B3-F41E4E130C78}";

inline const std::wstring kNamespace = L"ROOT\\BramoxQOR2";
// Ends with the colon, so a relative path such as the one from AdapterPath can be appended to make
// a full object path.
inline const std::wstring kPrefix = L"\\\\WIN-HOST\\ROOT\\BramoxQOR2:";
inline const std::wstring kNetService = kPrefix + L"Sulan_NetService.Name=\"BramoxQOR2\"";

inline std::filesystem::path SampleMachine() { return QOR_SAMPLE_MACHINE_DIR; }

// The relative paths the module builds (Part of its object-path rules).
inline std::wstring AdapterPath(const std::wstring& guid) {
  // The GUID goes in unescaped between double quotes, so it must hold neither quotes nor
  // backslashes.
  return L"Sulan_PhysicalEthernetAdapter.CreationClassName=\"Sulan_PhysicalEthernetAdapter\",DeviceID=\"" + guid +
         L"\",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"WIN-HOST\"";
}
inline std::wstring TeamPath(const std::wstring& name) { return L"Sulan_TeamOfAdapters.Name=\"" + name + L"\""; }
inline std::wstring VlanPath(const std::wstring& name) {
  return L"Sulan_VLAN.Name=\"" + name +
         L"\",CreationClassName=\"Sulan_VLAN\",SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"WIN-"
         L"HOST\"";
}
inline std::wstring SettingPath(const std::wstring& kindClass, const std::wstring& caption, const std::wstring& parent,
                                const std::wstring& parentType = L"NIC") {
  // Key values stand in single quotes here, unlike the paths above. Caption *JumboPacket with
  // parent {X} gives kindClass.Caption='*JumboPacket',ParentId='{X}',ParentType='NIC'. Nothing is
  // escaped, so a caption must not contain a quote.
  return kindClass + L".Caption='" + caption + L"',ParentId='" + parent + L"',ParentType='" + parentType + L"'";
}

// Cuts each wide character down to one char, so only ASCII text survives. It serves the failure
// messages, which gtest prints as narrow text.
inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

using qortest::ComThread;

// A property's value as text: texts as they are, numbers in decimal, NULL for null,
// arrays as {a,b}.
inline std::wstring Text(IWbemClassObject* object, const wchar_t* name) {
  CComVariant value;
  if (!object || FAILED(object->Get(name, 0, &value, nullptr, nullptr))) return L"<failed>";
  if (value.vt == VT_NULL) return L"NULL";
  if (value.vt == (VT_ARRAY | VT_BSTR)) {
    std::wstring joined = L"{";
    // The bounds start as an empty range, so an array without elements skips the loop and gives
    // {}.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(value.parray, 1, &lower);
    SafeArrayGetUBound(value.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      // A fresh CComBSTR per turn takes over the copy that SafeArrayGetElement makes and frees it
      // at the end of the turn.
      CComBSTR item;
      SafeArrayGetElement(value.parray, &i, &item);
      // The comma depends on the index and not on the text so far, so an empty first item still
      // counts: "" and "a" give {,a}.
      joined += (i == lower ? L"" : L",") + std::wstring(item ? item.m_str : L"");
    }
    return joined + L"}";
  }
  if (value.vt == VT_BSTR) return value.bstrVal ? value.bstrVal : L"";
  // Handled before the general conversion, which would turn a true VT_BOOL into "-1" instead of a
  // word.
  if (value.vt == VT_BOOL) return value.boolVal ? L"TRUE" : L"FALSE";
  CComVariant converted;
  // What has no text form, such as an array of objects, ends here as <type>.
  if (FAILED(VariantChangeType(&converted, &value, 0, VT_BSTR))) return L"<type>";
  return converted.bstrVal;
}

// The raw variant type, for checks that Text and Objects blur, such as null against an empty
// array. VT_ILLEGAL stands for a property that could not be read, which keeps it apart from
// VT_NULL.
inline VARTYPE TypeOf(IWbemClassObject* object, const wchar_t* name) {
  CComVariant value;
  if (!object || FAILED(object->Get(name, 0, &value, nullptr, nullptr))) return VT_ILLEGAL;
  return value.vt;
}

// The embedded objects of an array property.
inline std::vector<CComPtr<IWbemClassObject>> Objects(IWbemClassObject* object, const wchar_t* name) {
  std::vector<CComPtr<IWbemClassObject>> objects;
  CComVariant value;
  // A failed read, a null property and a value of another type all give an empty vector; use
  // TypeOf where the difference matters.
  if (!object || FAILED(object->Get(name, 0, &value, nullptr, nullptr)) || value.vt != (VT_ARRAY | VT_UNKNOWN))
    return objects;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IUnknown> element;
    SafeArrayGetElement(value.parray, &i, &element);
    CComPtr<IWbemClassObject> embedded;
    if (element) element->QueryInterface(IID_IWbemClassObject, reinterpret_cast<void**>(&embedded));
    // An element that is null or not a class object is kept as a null pointer, so positions and
    // count match the array.
    objects.push_back(embedded);
  }
  return objects;
}

// One warning with its numbers already parsed; Warnings fills it from an embedded object.
struct WarningSeen {
  long long code = 0;
  long long action = 0;
  std::wstring text;
};

// The WarningMessages of a method's answer, as the module reads them.
inline std::vector<WarningSeen> Warnings(IWbemClassObject* out) {
  std::vector<WarningSeen> warnings;
  // std::stoll throws when a number is missing, because Text then returns <failed> or NULL,
  // neither of which starts with a digit. A malformed warning therefore ends the test instead of
  // passing as code 0.
  for (const auto& warning : Objects(out, L"WarningMessages"))
    warnings.push_back({std::stoll(Text(warning, L"ErrorCode")), std::stoll(Text(warning, L"MessageAction")),
                        Text(warning, L"MessageText")});
  return warnings;
}

// Keeps order and duplicates, so comparing with an expected vector also catches a surplus warning.
inline std::vector<long long> Codes(const std::vector<WarningSeen>& warnings) {
  std::vector<long long> codes;
  for (const WarningSeen& w : warnings) codes.push_back(w.code);
  return codes;
}

// A one-dimensional SAFEARRAY from index 0.
inline CComVariant TextArray(const std::vector<std::wstring>& texts) {
  CComVariant value;
  value.vt = VT_ARRAY | VT_BSTR;
  // The variant owns the array from here on and destroys it when cleared. No texts give an array
  // of zero elements, which is not the same as a null value.
  value.parray = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    CComBSTR item(texts[i].c_str());
    // SafeArrayPutElement stores its own copy of the string, so item may free its text at the end
    // of the turn.
    SafeArrayPutElement(value.parray, &i, item.m_str);
  }
  return value;
}

inline CComVariant ObjectArray(const std::vector<CComPtr<IWbemClassObject>>& objects) {
  CComVariant value;
  value.vt = VT_ARRAY | VT_UNKNOWN;
  value.parray = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(objects.size()));
  // For VT_UNKNOWN the interface pointer itself is passed, not its address. The array adds its own
  // reference, so the caller's pointers stay valid and independent.
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) SafeArrayPutElement(value.parray, &i, objects[i].p);
  return value;
}

inline sim::provider::Warning Scripted(DWORD code, const wchar_t* text, DWORD type, DWORD action = 0) {
  sim::provider::Warning warning;
  warning.errorCode = code;
  warning.messageText = text;
  warning.messageType = type;
  warning.messageAction = action;
  return warning;
}

// A connection as the module makes it, with a locale or without one.
inline CComPtr<IWbemServices> Connect(const wchar_t* resource, const wchar_t* locale = nullptr) {
  CComPtr<IWbemLocator> locator;
  EXPECT_EQ(locator.CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  CComPtr<IWbemServices> services;
  // The EXPECT above does not leave the function, so a failed creation has to be caught here
  // before the pointer is used; the caller then gets null.
  if (locator) {
    // Without a locale an empty CComBSTR, which is a null BSTR, is passed. The temporaries live
    // until the whole call expression has ended.
    EXPECT_EQ(locator->ConnectServer(CComBSTR(resource), nullptr, nullptr, locale ? CComBSTR(locale) : CComBSTR(), 0,
                                     nullptr, nullptr, &services),
              S_OK)
        << Narrow(resource);
  }
  return services;
}

using Parameters = std::vector<std::pair<std::wstring, CComVariant>>;

// The sample machine, connected to as the module connects, with one context object.
class Machine : public testing::Test {
 protected:
  // The machine has to be loaded before the connection is made. A failed ASSERT here makes gtest
  // skip the test body, so tests may use services and context without checking them.
  void SetUp() override {
    auto loaded = sim::LoadMachine(SampleMachine());
    ASSERT_TRUE(loaded) << loaded.error;
    services = Connect(L"\\\\127.0.0.1\\ROOT\\BramoxQOR2", L"MS_409");
    ASSERT_TRUE(services);
    ASSERT_EQ(context.CoCreateInstance(CLSID_WbemContext, nullptr, CLSCTX_INPROC_SERVER), S_OK);
    // Zero means outside any client set; a test enters one by putting the handle from BeginApply
    // here.
    SetContext(L"ClientSetId", CComVariant(0));
    // Comes last, so journal entries from the set-up do not mix with those of the test.
    sim::wbem::ClearJournal();
  }

  void SetContext(const wchar_t* name, const CComVariant& value) {
    CComVariant copy(value);
    // A failed ASSERT leaves this function but not its caller, which carries on with the old
    // context value.
    ASSERT_EQ(context->SetValue(name, 0, &copy), S_OK);
  }

  // The partial-data mask as the module sets it.
  void SetMask(DWORD mask) {
    // 0xFFFFFFFF switches the extension flags off and sends Sulan_PartialData as -1. Mask 0x03
    // switches them on and sends 3. Mask 0x80 switches them on and sends GET_EXT_KEYS_ONLY in
    // place of a mask, and any lower bits given with it are not sent.
    bool all = mask == 0xFFFFFFFF;
    CComVariant yes(!all), no(false);
    SetContext(L"GET_EXT_CLIENT_REQUEST", yes);
    SetContext(L"GET_EXTENSIONS", yes);
    if (all || (mask & 0x80) == 0) SetContext(L"Sulan_PartialData", CComVariant(static_cast<int>(mask)));
    if (all) SetContext(L"GET_EXT_KEYS_ONLY", no);
    if (!all && (mask & 0x80)) SetContext(L"GET_EXT_KEYS_ONLY", yes);
  }

  // A test of a refused read passes the status it expects; the result is then normally null, so
  // check it before use.
  CComPtr<IWbemClassObject> Get(const std::wstring& path, HRESULT expected = S_OK) {
    CComPtr<IWbemClassObject> object;
    EXPECT_EQ(services->GetObject(CComBSTR(path.c_str()), 0, context, &object, nullptr), expected) << Narrow(path);
    return object;
  }

  std::vector<CComPtr<IWbemClassObject>> Query(const std::wstring& wql) {
    std::vector<CComPtr<IWbemClassObject>> objects;
    CComPtr<IEnumWbemClassObject> enumerator;
    HRESULT hr = services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(wql.c_str()), 0, context, &enumerator);
    EXPECT_EQ(hr, S_OK) << Narrow(wql);
    // The pointer does not change inside the loop: the condition only skips the loop when the
    // query gave no enumerator. The exit is the break, taken on any status other than
    // WBEM_S_NO_ERROR, including the one that marks the end.
    while (enumerator) {
      CComPtr<IWbemClassObject> object;
      ULONG returned = 0;
      if (enumerator->Next(WBEM_INFINITE, 1, &object, &returned) != WBEM_S_NO_ERROR) break;
      objects.push_back(object);
    }
    return objects;
  }

  // A method as the module calls it: the class's in-parameter definition filled in place.
  HRESULT Call(const std::wstring& path, const std::wstring& className, const wchar_t* method, const Parameters& in,
               CComPtr<IWbemClassObject>& out) {
    // Lets a caller pass the same pointer again: taking the address of a CComPtr that still holds
    // an object asserts in debug builds and would leak the old reference.
    out.Release();
    CComPtr<IWbemClassObject> cls;
    HRESULT hr = services->GetObject(CComBSTR(className.c_str()), 0, nullptr, &cls, nullptr);
    if (FAILED(hr)) return hr;
    CComPtr<IWbemClassObject> inParameters;
    // A method without in-parameters leaves inParameters null, so the list given must then be
    // empty. ExecMethod gets the null pointer, as happens for BeginApply.
    if (FAILED(hr = cls->GetMethod(method, 0, &inParameters, nullptr))) return hr;
    for (const auto& [name, value] : in) {
      CComVariant copy(value);
      // The first refused parameter ends the call, and its status is returned just like a status
      // of the method itself.
      if (FAILED(hr = inParameters->Put(name.c_str(), 0, &copy, 0))) return hr;
    }
    return services->ExecMethod(CComBSTR(path.c_str()), CComBSTR(method), 0, context, inParameters, &out, nullptr);
  }

  CComPtr<IWbemClassObject> Answer(const std::wstring& path, const std::wstring& className, const wchar_t* method,
                                   const Parameters& in = {}) {
    CComPtr<IWbemClassObject> out;
    EXPECT_EQ(Call(path, className, method, in, out), S_OK) << Narrow(method);
    return out;
  }

  int BeginApply() {
    auto out = Answer(kNetService, L"Sulan_NetService", L"BeginApply");
    CComVariant handle;
    EXPECT_EQ(out->Get(L"ClientSetHandle", 0, &handle, nullptr, nullptr), S_OK);
    EXPECT_EQ(handle.vt, VT_I4);
    // Only hands the handle out. Calls stay outside the set until the caller puts the handle into
    // ClientSetId with SetContext.
    return handle.lVal;
  }

  // FollowupAction of the set's Apply.
  long long Apply(int handle) {
    auto out = Answer(kNetService, L"Sulan_NetService", L"Apply", {{L"ClientSetHandle", CComVariant(handle)}});
    return std::stoll(Text(out, L"FollowupAction"));
  }

  // A write as the module makes it: fetch, put the value, PutInstance, wait for the status.
  HRESULT Write(const std::wstring& path, const wchar_t* property, const CComVariant& value,
                LONG flags = WBEM_FLAG_UPDATE_ONLY | WBEM_FLAG_USE_AMENDED_QUALIFIERS) {
    CComPtr<IWbemClassObject> instance = Get(path);
    // Get has already recorded the failed read; E_FAIL merely keeps the null pointer from being
    // used.
    if (!instance) return E_FAIL;
    CComVariant copy(value);
    if (HRESULT hr = instance->Put(property, 0, &copy, 0); FAILED(hr)) return hr;
    CComPtr<IWbemCallResult> result;
    HRESULT hr = services->PutInstance(instance, flags, context, &result);
    // With no call result to wait on, the return value is already the whole answer.
    if (FAILED(hr) || !result) return hr;
    HRESULT status = S_OK;
    // Two results are in play: the return value says whether a status was obtained, while status
    // holds the outcome of the write, which is what the caller gets.
    EXPECT_EQ(result->GetCallStatus(WBEM_INFINITE, &status), S_OK);
    return status;
  }

  // What the store holds, whatever a client set has not yet applied.
  std::wstring Stored(const std::wstring& path, const std::wstring& property) {
    auto value = sim::wbem::GetProperty(kNamespace, path, property);
    if (!value) return L"<none>";
    if (value->null) return L"NULL";
    std::wstring joined;
    for (const std::wstring& item : value->items) joined += (joined.empty() ? L"" : L",") + item;
    // Arrays get braces as in Text: the items 3260 and 80 give {3260,80}, while a single value is
    // returned bare.
    return value->type & CIM_FLAG_ARRAY ? L"{" + joined + L"}" : joined;
  }

  // Must stay the first member: members are destroyed in reverse order, so the interface pointers
  // below are released before com goes.
  ComThread com;
  CComPtr<IWbemServices> services;
  CComPtr<IWbemContext> context;
};

}  // namespace provider_test
