// Conformance of IWbemLocator::ConnectServer, IWbemServices and IEnumWbemClassObject
// over the stand-in's repository.
#include <algorithm>

#include "wbem_support.h"

namespace {

using namespace wbem_test;

TEST(Locator, ConnectServerFindsNamespacesWithoutRegardToCase) {
  ComThread com;
  ASSERT_TRUE(sim::wbem::LoadMofText(kRepository));
  CComPtr<IWbemLocator> locator;
  ASSERT_EQ(locator.CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  struct Case {
    const wchar_t* resource;
    const wchar_t* locale;
    LONG flags;
    HRESULT expected;
  };
  const Case cases[] = {
      {L"\\\\127.0.0.1\\ROOT\\Test", nullptr, 0, S_OK},
      {L"\\\\.\\root\\test", L"MS_409", 0, S_OK},
      {L"//./root/test", nullptr, 0, S_OK},
      {L"root\\TEST", nullptr, 0, S_OK},
      {L"\\\\WIN-HOST\\ROOT\\Test", nullptr, 0, S_OK},
      {L"\\\\localhost\\ROOT\\Test", nullptr, WBEM_FLAG_CONNECT_USE_MAX_WAIT, S_OK},
      {L"\\\\.\\ROOT", nullptr, 0, S_OK},
      {L"\\\\.\\ROOT\\Missing", nullptr, 0, WBEM_E_INVALID_NAMESPACE},
      {L"\\\\.\\", nullptr, 0, WBEM_E_INVALID_NAMESPACE},
      {L"\\\\.\\ROOT\\Test", L"MS_", 0, WBEM_E_INVALID_PARAMETER},
      {L"\\\\.\\ROOT\\Test", L"en-US", 0, WBEM_E_INVALID_PARAMETER},
      {L"\\\\.\\ROOT\\Test", nullptr, 0x1, WBEM_E_INVALID_PARAMETER},
      {L"\\\\OTHERHOST\\ROOT\\Test", nullptr, 0, HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)},
  };
  for (const Case& c : cases) {
    IWbemServices* services = reinterpret_cast<IWbemServices*>(1);
    HRESULT hr = locator->ConnectServer(CComBSTR(c.resource), nullptr, nullptr,
                                        c.locale ? CComBSTR(c.locale) : CComBSTR(), c.flags, nullptr, nullptr,
                                        &services);
    EXPECT_EQ(hr, c.expected) << Narrow(c.resource);
    if (SUCCEEDED(hr))
      services->Release();
    else
      EXPECT_EQ(services, nullptr) << Narrow(c.resource);
  }
  auto connects = sim::wbem::Calls(L"ConnectServer");
  ASSERT_EQ(connects.size(), std::size(cases));
  EXPECT_EQ(connects[1].locale, L"MS_409");
  EXPECT_EQ(connects[1].nspace, L"ROOT\\Test") << "the namespace as the repository spells it";
  EXPECT_EQ(connects[5].flags, WBEM_FLAG_CONNECT_USE_MAX_WAIT);
}

class Services : public Repository {};

TEST_F(Services, GetObjectByClassNameOrPath) {
  struct Case {
    const wchar_t* path;
    HRESULT expected;
    const wchar_t* relpath;
  };
  const Case cases[] = {
      {L"Test_Team", S_OK, L"Test_Team"},
      {L"test_team.name=\"t1\"", S_OK, L"Test_Team.Name=\"T1\""},
      {L"Test_Team=\"T1\"", S_OK, L"Test_Team.Name=\"T1\""},
      {L"Test_Team.Name='T1'", S_OK, L"Test_Team.Name=\"T1\""},
      {L"\\\\WIN-HOST\\ROOT\\Test:Test_Team.Name=\"T1\"", S_OK, L"Test_Team.Name=\"T1\""},
      {L"Test_Setting.Caption=\"Jumbo\",ParentId=\"{A}\"", S_OK, L"Test_SettingInt.Caption=\"Jumbo\",ParentId=\"{A}\""},
      {L"Test_SettingEnum.ParentId=\"{B}\",Caption=\"Speed\"", S_OK,
       L"Test_SettingEnum.Caption=\"Speed\",ParentId=\"{B}\""},
      {L"Test_Team.Name=\"T2\"", WBEM_E_NOT_FOUND, nullptr},
      {L"Test_SettingEnum.Caption=\"Speed\"", WBEM_E_NOT_FOUND, nullptr},
      {L"No_Class", WBEM_E_NOT_FOUND, nullptr},
      {L"No_Class.Name=\"x\"", WBEM_E_INVALID_CLASS, nullptr},
      {L"Test_Team.Name=\"T1", WBEM_E_INVALID_OBJECT_PATH, nullptr},
      {L"Test_Team.Name = \"T1\"", WBEM_E_INVALID_OBJECT_PATH, nullptr},
      {L"\\\\.\\ROOT\\Other:Test_Team", WBEM_E_INVALID_NAMESPACE, nullptr},
  };
  for (const Case& c : cases) {
    CComPtr<IWbemClassObject> object;
    EXPECT_EQ(services->GetObject(CComBSTR(c.path), 0, nullptr, &object, nullptr), c.expected) << Narrow(c.path);
    if (c.relpath) {
      ASSERT_TRUE(object) << Narrow(c.path);
      EXPECT_EQ(Text(object, L"__RELPATH"), c.relpath) << Narrow(c.path);
    } else {
      EXPECT_FALSE(object) << Narrow(c.path);
    }
  }
}

TEST_F(Services, GetObjectHandsItsAnswerToACallResult) {
  CComPtr<IWbemClassObject> object;
  CComPtr<IWbemCallResult> result;
  ASSERT_EQ(services->GetObject(CComBSTR(L"Test_Team.Name=\"T1\""), 0, nullptr, &object, &result), S_OK);
  LONG status = -1;
  ASSERT_EQ(result->GetCallStatus(WBEM_INFINITE, &status), S_OK);
  EXPECT_EQ(status, S_OK);

  CComPtr<IWbemCallResult> later;
  EXPECT_EQ(services->GetObject(CComBSTR(L"Test_Team.Name=\"T9\""), WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, nullptr,
                                &later),
            S_OK)
      << "a semisynchronous call leaves its status to the call result";
  ASSERT_EQ(later->GetCallStatus(0, &status), S_OK);
  EXPECT_EQ(status, WBEM_E_NOT_FOUND);
  CComPtr<IWbemClassObject> none;
  EXPECT_EQ(later->GetResultObject(WBEM_INFINITE, &none), WBEM_E_NOT_FOUND);
  EXPECT_EQ(services->GetObject(CComBSTR(L"Test_Team"), WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, nullptr, nullptr),
            WBEM_E_INVALID_PARAMETER)
      << "semisynchronous without a call result";
  EXPECT_EQ(services->GetObject(CComBSTR(L"Test_Team"), 0x4000, nullptr, &none, nullptr), WBEM_E_INVALID_PARAMETER);
}

TEST_F(Services, CreateInstanceEnumDeepAndShallow) {
  auto paths = [&](const wchar_t* className, LONG flags) {
    CComPtr<IEnumWbemClassObject> enumerator;
    EXPECT_EQ(services->CreateInstanceEnum(CComBSTR(className), flags, nullptr, &enumerator), S_OK);
    std::vector<std::wstring> result;
    if (enumerator)
      for (auto& object : Drain(enumerator)) result.push_back(Text(object, L"__RELPATH"));
    return result;
  };
  EXPECT_EQ(paths(L"Test_Setting", 0).size(), 3u) << "derived classes' instances";
  EXPECT_TRUE(paths(L"Test_Setting", WBEM_FLAG_SHALLOW).empty());
  EXPECT_EQ(paths(L"Test_SettingEnum", WBEM_FLAG_SHALLOW).size(), 2u);
  CComPtr<IEnumWbemClassObject> enumerator;
  EXPECT_EQ(services->CreateInstanceEnum(CComBSTR(L"No_Class"), 0, nullptr, &enumerator), WBEM_E_INVALID_CLASS);
  EXPECT_FALSE(enumerator);
}

TEST_F(Services, NextReturnsFalseWithTheCountAtTheEnd) {
  CComPtr<IEnumWbemClassObject> enumerator;
  ASSERT_EQ(services->CreateInstanceEnum(CComBSTR(L"Test_Adapter"), 0, nullptr, &enumerator), S_OK);
  IWbemClassObject* objects[4] = {};
  ULONG returned = 99;
  ASSERT_EQ(enumerator->Next(WBEM_INFINITE, 2, objects, &returned), WBEM_S_NO_ERROR);
  EXPECT_EQ(returned, 2u);
  ASSERT_EQ(enumerator->Next(0, 4, objects + 2, &returned), WBEM_S_FALSE) << "fewer than asked for";
  EXPECT_EQ(returned, 1u);
  ASSERT_EQ(enumerator->Next(WBEM_INFINITE, 1, objects + 3, &returned), WBEM_S_FALSE);
  EXPECT_EQ(returned, 0u);
  for (int i = 0; i < 3; ++i) objects[i]->Release();

  EXPECT_EQ(enumerator->Reset(), S_OK);
  EXPECT_EQ(enumerator->Skip(WBEM_INFINITE, 2), S_OK);
  CComPtr<IEnumWbemClassObject> clone;
  ASSERT_EQ(enumerator->Clone(&clone), S_OK);
  EXPECT_EQ(Drain(clone).size(), 1u) << "a clone starts where its source stands";
  EXPECT_EQ(enumerator->Skip(WBEM_INFINITE, 5), WBEM_S_FALSE);
  EXPECT_EQ(enumerator->Next(-2, 1, objects, &returned), WBEM_E_INVALID_PARAMETER);
  EXPECT_EQ(enumerator->Next(WBEM_INFINITE, 1, nullptr, &returned), WBEM_E_INVALID_PARAMETER);

  CComPtr<IEnumWbemClassObject> forward;
  ASSERT_EQ(services->CreateInstanceEnum(CComBSTR(L"Test_Adapter"), WBEM_FLAG_FORWARD_ONLY, nullptr, &forward), S_OK);
  EXPECT_EQ(forward->Reset(), WBEM_E_INVALID_OPERATION);
  CComPtr<IEnumWbemClassObject> unused;
  EXPECT_EQ(forward->Clone(&unused), WBEM_E_INVALID_OPERATION);
}

TEST_F(Services, EnumeratedObjectsAreCopiesTakenAtTheCall) {
  CComPtr<IEnumWbemClassObject> enumerator;
  ASSERT_EQ(services->CreateInstanceEnum(CComBSTR(L"Test_Team"), 0, nullptr, &enumerator), S_OK);
  ASSERT_TRUE(sim::wbem::SetProperty(kNamespace, L"Test_Team.Name=\"T1\"", L"Caption", L"\"Renamed\""));
  auto teams = Drain(enumerator);
  ASSERT_EQ(teams.size(), 1u);
  EXPECT_EQ(Text(teams[0], L"Caption"), L"Team one");
}

TEST_F(Services, PutInstanceCreatesOrUpdatesAsTheFlagsSay) {
  CComPtr<IWbemClassObject> cls = Get(L"Test_Team");
  auto team = [&](const wchar_t* name, const wchar_t* caption) {
    CComPtr<IWbemClassObject> instance;
    EXPECT_EQ(cls->SpawnInstance(0, &instance), S_OK);
    CComVariant n(name), c(caption);
    instance->Put(L"Name", 0, &n, 0);
    instance->Put(L"Caption", 0, &c, 0);
    return instance;
  };
  struct Case {
    const char* what;
    const wchar_t* name;
    LONG flags;
    HRESULT expected;
  };
  const Case cases[] = {
      {"create or update, new", L"T2", WBEM_FLAG_CREATE_OR_UPDATE, S_OK},
      {"create or update, existing", L"T2", WBEM_FLAG_CREATE_OR_UPDATE, S_OK},
      {"create only, existing", L"T1", WBEM_FLAG_CREATE_ONLY, WBEM_E_ALREADY_EXISTS},
      {"update only, missing", L"T3", WBEM_FLAG_UPDATE_ONLY, WBEM_E_NOT_FOUND},
      {"update only, existing, with amended qualifiers", L"T1",
       WBEM_FLAG_UPDATE_ONLY | WBEM_FLAG_USE_AMENDED_QUALIFIERS, S_OK},
      {"create only, new", L"t4", WBEM_FLAG_CREATE_ONLY, S_OK},
      {"both modes", L"T5", WBEM_FLAG_CREATE_ONLY | WBEM_FLAG_UPDATE_ONLY, WBEM_E_INVALID_PARAMETER},
  };
  for (const Case& c : cases)
    EXPECT_EQ(services->PutInstance(team(c.name, L"Written"), c.flags, nullptr, nullptr), c.expected) << c.what;
  EXPECT_EQ(sim::wbem::InstancePaths(kNamespace, L"Test_Team"),
            (std::vector<std::wstring>{L"Test_Team.Name=\"T1\"", L"Test_Team.Name=\"T2\"", L"Test_Team.Name=\"t4\""}));
  EXPECT_EQ(sim::wbem::GetProperty(kNamespace, L"Test_Team.Name=\"T1\"", L"Caption")->Text(), L"Written");

  CComPtr<IWbemClassObject> keyless;
  ASSERT_EQ(cls->SpawnInstance(0, &keyless), S_OK);
  EXPECT_EQ(services->PutInstance(keyless, 0, nullptr, nullptr), WBEM_E_ILLEGAL_NULL) << "a key without a value";
  EXPECT_EQ(services->PutInstance(cls, 0, nullptr, nullptr), WBEM_E_INVALID_PARAMETER) << "a class";
  EXPECT_EQ(services->PutInstance(nullptr, 0, nullptr, nullptr), WBEM_E_INVALID_PARAMETER);
}

TEST_F(Services, PutInstanceReturningImmediatelyReportsThroughTheCallResult) {
  CComPtr<IWbemClassObject> team = Get(L"Test_Team.Name=\"T1\"");
  CComPtr<IWbemCallResult> result;
  ASSERT_EQ(services->PutInstance(team, WBEM_FLAG_CREATE_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, &result), S_OK);
  LONG status = 0;
  ASSERT_EQ(result->GetCallStatus(WBEM_INFINITE, &status), S_OK);
  EXPECT_EQ(status, WBEM_E_ALREADY_EXISTS);

  CComPtr<IWbemCallResult> written;
  ASSERT_EQ(services->PutInstance(team, WBEM_FLAG_UPDATE_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, &written), S_OK);
  CComBSTR path;
  ASSERT_EQ(written->GetResultString(WBEM_INFINITE, &path), S_OK);
  EXPECT_STREQ(path, L"Test_Team.Name=\"T1\"");
}

TEST_F(Services, PutAndGetOfAnInstanceWithAReference) {
  CComPtr<IWbemClassObject> cls = Get(L"Test_TeamMember");
  CComPtr<IWbemClassObject> member;
  ASSERT_EQ(cls->SpawnInstance(0, &member), S_OK);
  CComVariant group(L"\\\\WIN-HOST\\ROOT\\Test:Test_Team.Name=\"T1\""), part(L"Test_Adapter.DeviceID=\"{C}\"");
  ASSERT_EQ(member->Put(L"GroupComponent", 0, &group, 0), S_OK);
  ASSERT_EQ(member->Put(L"PartComponent", 0, &part, 0), S_OK);
  ASSERT_EQ(services->PutInstance(member, 0, nullptr, nullptr), S_OK);
  CComPtr<IWbemClassObject> back = Get(
      L"Test_TeamMember.GroupComponent=\"Test_Team.Name=\\\"T1\\\"\",PartComponent=\"Test_Adapter.DeviceID=\\\"{C}\\\"\"");
  ASSERT_TRUE(back) << "a reference key matches the same object's path in another form";
  CIMTYPE type = 0;
  EXPECT_EQ(back->Get(L"GroupComponent", 0, nullptr, &type, nullptr), S_OK);
  EXPECT_EQ(type, CIM_REFERENCE);
}

TEST_F(Services, DeleteInstance) {
  EXPECT_EQ(services->DeleteInstance(CComBSTR(L"Test_Adapter.DeviceID=\"{C}\""), 0, nullptr, nullptr), S_OK);
  EXPECT_EQ(services->DeleteInstance(CComBSTR(L"Test_Adapter.DeviceID=\"{C}\""), 0, nullptr, nullptr),
            WBEM_E_NOT_FOUND);
  EXPECT_EQ(services->DeleteInstance(CComBSTR(L"Test_Adapter"), 0, nullptr, nullptr), WBEM_E_INVALID_OBJECT_PATH);
  EXPECT_EQ(services->DeleteInstance(CComBSTR(L"Nothing.Key=1"), 0, nullptr, nullptr), WBEM_E_INVALID_CLASS);
  EXPECT_EQ(sim::wbem::InstancePaths(kNamespace, L"Test_Adapter").size(), 2u);
}

TEST_F(Services, ExecMethodWithoutAProviderHasNoImplementation) {
  CComPtr<IWbemClassObject> out;
  EXPECT_EQ(services->ExecMethod(CComBSTR(L"Test_Service.Name=\"Core\""), CComBSTR(L"BeginApply"), 0, nullptr,
                                 nullptr, &out, nullptr),
            WBEM_E_METHOD_NOT_IMPLEMENTED);
  EXPECT_FALSE(out);
  EXPECT_EQ(services->ExecMethod(CComBSTR(L"Test_Service.Name=\"Core\""), CComBSTR(L"Nothing"), 0, nullptr, nullptr,
                                 &out, nullptr),
            WBEM_E_INVALID_METHOD);
  EXPECT_EQ(services->ExecMethod(CComBSTR(L"No_Class.Name=\"Core\""), CComBSTR(L"Apply"), 0, nullptr, nullptr, &out,
                                 nullptr),
            WBEM_E_INVALID_CLASS);
  EXPECT_EQ(services->ExecMethod(CComBSTR(L"Test_Service.Name="), CComBSTR(L"Apply"), 0, nullptr, nullptr, &out,
                                 nullptr),
            WBEM_E_INVALID_OBJECT_PATH);
}

TEST_F(Services, CallsNotModelledSayWhat) {
  CComPtr<IEnumWbemClassObject> enumerator;
  EXPECT_EQ(services->CreateClassEnum(nullptr, 0, nullptr, &enumerator), WBEM_E_NOT_SUPPORTED);
  EXPECT_EQ(services->ExecQueryAsync(CComBSTR(L"WQL"), CComBSTR(L"SELECT * FROM Test_Team"), 0, nullptr, nullptr),
            WBEM_E_NOT_SUPPORTED);
}

}  // namespace
