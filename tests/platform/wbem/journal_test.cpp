// The journal of the calls at the interfaces and the failures a test arms for calls,
// property reads and enumeration steps.
#include "wbem_support.h"

namespace {

using namespace wbem_test;

class Journal : public Repository {
 protected:
  CComPtr<IWbemContext> NewContext() {
    CComPtr<IWbemContext> context;
    EXPECT_EQ(context.CoCreateInstance(CLSID_WbemContext, nullptr, CLSCTX_INPROC_SERVER), S_OK);
    return context;
  }
};

TEST_F(Journal, RecordsEachCallWithItsContextAndResult) {
  sim::wbem::ClearJournal();
  CComPtr<IWbemContext> context = NewContext();
  CComVariant set(7), partial(256), flag(true);
  context->SetValue(L"ClientSetId", 0, &set);
  context->SetValue(L"Sulan_PartialData", 0, &partial);
  context->SetValue(L"GET_EXTENSIONS", 0, &flag);

  CComPtr<IEnumWbemClassObject> enumerator;
  const wchar_t* wql = L"SELECT * FROM Test_Setting WHERE ParentId = \"{A}\"";
  ASSERT_EQ(services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(wql), 0, context, &enumerator), S_OK);
  CComPtr<IWbemClassObject> missing;
  EXPECT_EQ(services->GetObject(CComBSTR(L"Test_Team.Name=\"T9\""), 0, context, &missing, nullptr), WBEM_E_NOT_FOUND);

  auto calls = sim::wbem::Journal();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].operation, L"ExecQuery");
  EXPECT_EQ(calls[0].target, wql);
  EXPECT_EQ(calls[0].nspace, L"ROOT\\Test");
  EXPECT_EQ(calls[0].result, S_OK);
  EXPECT_EQ(calls[0].threadId, GetCurrentThreadId());
  ASSERT_NE(calls[0].Context(L"clientsetid"), nullptr);
  EXPECT_EQ(calls[0].Context(L"ClientSetId")->type, CIM_SINT32) << "a VT_I4";
  EXPECT_EQ(calls[0].Context(L"ClientSetId")->Number(), 7);
  EXPECT_EQ(calls[0].Context(L"Sulan_PartialData")->Number(), 256);
  EXPECT_EQ(calls[0].Context(L"GET_EXTENSIONS")->Text(), L"TRUE");
  EXPECT_EQ(calls[1].operation, L"GetObject");
  EXPECT_EQ(calls[1].result, WBEM_E_NOT_FOUND);

  CComVariant later(9);
  context->SetValue(L"ClientSetId", 0, &later);
  EXPECT_EQ(sim::wbem::Journal()[0].Context(L"ClientSetId")->Number(), 7) << "a snapshot taken at the call";
}

TEST_F(Journal, RecordsInParametersOfMethodsAndInstancesPut) {
  sim::wbem::ClearJournal();
  CComPtr<IWbemClassObject> cls = Get(L"Test_Service");
  CComPtr<IWbemClassObject> in;
  ASSERT_EQ(cls->GetMethod(L"Apply", 0, &in, nullptr), S_OK);
  CComVariant handle(12);
  ASSERT_EQ(in->Put(L"ClientSetHandle", 0, &handle, 0), S_OK);
  CComPtr<IWbemClassObject> out;
  services->ExecMethod(CComBSTR(L"Test_Service.Name=\"Core\""), CComBSTR(L"Apply"), 0, nullptr, in, &out, nullptr);

  CComPtr<IWbemClassObject> team = Get(L"Test_Team.Name=\"T1\"");
  CComVariant caption(L"New caption");
  team->Put(L"Caption", 0, &caption, 0);
  ASSERT_EQ(services->PutInstance(team, WBEM_FLAG_UPDATE_ONLY, nullptr, nullptr), S_OK);

  auto methods = sim::wbem::Calls(L"ExecMethod", L"apply");
  ASSERT_EQ(methods.size(), 1u);
  EXPECT_EQ(methods[0].target, L"Test_Service.Name=\"Core\"");
  EXPECT_EQ(methods[0].In(L"ClientSetHandle")->Number(), 12);
  EXPECT_EQ(methods[0].In(L"ClientSetHandle")->type, CIM_SINT32);
  EXPECT_EQ(methods[0].result, WBEM_E_METHOD_NOT_IMPLEMENTED);
  auto puts = sim::wbem::Calls(L"PutInstance");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].target, L"Test_Team");
  EXPECT_EQ(puts[0].flags, WBEM_FLAG_UPDATE_ONLY);
  EXPECT_EQ(puts[0].In(L"Caption")->Text(), L"New caption");
}

TEST_F(Journal, ArmedCallFailuresByOperationAndDetail) {
  sim::wbem::FailCall(L"GetObject", WBEM_E_ACCESS_DENIED, 1, 1, L"test_team");
  sim::wbem::FailCall(L"ExecQuery", WBEM_E_OUT_OF_MEMORY);
  CComPtr<IWbemClassObject> object;
  EXPECT_EQ(services->GetObject(CComBSTR(L"Test_Team"), 0, nullptr, &object, nullptr), S_OK) << "skipped once";
  object.Release();
  EXPECT_EQ(services->GetObject(CComBSTR(L"Test_Adapter"), 0, nullptr, &object, nullptr), S_OK) << "another class";
  object.Release();
  EXPECT_EQ(services->GetObject(CComBSTR(L"Test_Team.Name=\"T1\""), 0, nullptr, &object, nullptr),
            WBEM_E_ACCESS_DENIED);
  EXPECT_FALSE(object);
  EXPECT_EQ(services->GetObject(CComBSTR(L"Test_Team"), 0, nullptr, &object, nullptr), S_OK) << "once only";
  CComPtr<IEnumWbemClassObject> enumerator;
  EXPECT_EQ(services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(L"SELECT * FROM Test_Team"), 0, nullptr, &enumerator),
            WBEM_E_OUT_OF_MEMORY);
  EXPECT_EQ(sim::wbem::Calls(L"GetObject")[2].result, WBEM_E_ACCESS_DENIED) << "the journal shows the armed result";

  sim::wbem::FailCall(L"ConnectServer", WBEM_E_TRANSPORT_FAILURE);
  CComPtr<IWbemLocator> locator;
  ASSERT_EQ(locator.CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  CComPtr<IWbemServices> unused;
  EXPECT_EQ(locator->ConnectServer(CComBSTR(L"root\\test"), nullptr, nullptr, nullptr, 0, nullptr, nullptr, &unused),
            WBEM_E_TRANSPORT_FAILURE);

  sim::wbem::FailCall(L"ExecMethod", WBEM_E_PROVIDER_FAILURE, 0, -1, L"BeginApply");
  CComPtr<IWbemClassObject> out;
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(services->ExecMethod(CComBSTR(L"Test_Service.Name=\"Core\""), CComBSTR(L"BeginApply"), 0, nullptr,
                                   nullptr, &out, nullptr),
              WBEM_E_PROVIDER_FAILURE);
  EXPECT_EQ(services->ExecMethod(CComBSTR(L"Test_Service.Name=\"Core\""), CComBSTR(L"Apply"), 0, nullptr, nullptr,
                                 &out, nullptr),
            WBEM_E_METHOD_NOT_IMPLEMENTED);
}

TEST_F(Journal, ArmedPropertyReadFailures) {
  CComPtr<IWbemClassObject> team = Get(L"Test_Team.Name=\"T1\"");
  sim::wbem::FailPropertyRead(L"CAPTION", WBEM_E_NOT_FOUND, 1);
  sim::wbem::FailPropertyRead(L"Name", WBEM_S_NO_MORE_DATA);
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ(team->Get(L"Caption", 0, &value, nullptr, nullptr), S_OK);
  VariantClear(&value);
  value.vt = VT_I4;
  value.lVal = 3;
  EXPECT_EQ(team->Get(L"caption", 0, &value, nullptr, nullptr), WBEM_E_NOT_FOUND);
  EXPECT_EQ(team->Get(L"Name", 0, &value, nullptr, nullptr), WBEM_S_NO_MORE_DATA) << "a success code";
  EXPECT_EQ(value.vt, VT_I4) << "an armed read writes nothing";
  EXPECT_EQ(Text(team, L"Caption"), L"Team one");
}

TEST_F(Journal, ArmedEnumerationSteps) {
  CComPtr<IEnumWbemClassObject> enumerator;
  ASSERT_EQ(services->CreateInstanceEnum(CComBSTR(L"Test_Adapter"), 0, nullptr, &enumerator), S_OK);
  sim::wbem::FailNext(WBEM_S_TIMEDOUT, 1);
  sim::wbem::FailNext(WBEM_E_FAILED, 2);
  IWbemClassObject* object = nullptr;
  ULONG returned = 0;
  ASSERT_EQ(enumerator->Next(WBEM_INFINITE, 1, &object, &returned), S_OK);
  object->Release();
  EXPECT_EQ(enumerator->Next(WBEM_INFINITE, 1, &object, &returned), WBEM_S_TIMEDOUT);
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(enumerator->Next(WBEM_INFINITE, 1, &object, &returned), WBEM_E_FAILED);
  EXPECT_EQ(returned, 0u);
  ASSERT_EQ(enumerator->Next(WBEM_INFINITE, 1, &object, &returned), S_OK) << "an armed step loses no object";
  EXPECT_EQ(Text(object, L"DeviceID"), L"{B}");
  object->Release();
}

TEST(Context, NamedValuesCaseAndOrder) {
  ComThread com;
  CComPtr<IWbemContext> context;
  ASSERT_EQ(context.CoCreateInstance(CLSID_WbemContext, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  CComVariant one(1), two(L"two"), three(true);
  ASSERT_EQ(context->SetValue(L"First", 0, &one), S_OK);
  ASSERT_EQ(context->SetValue(L"Second", 0, &two), S_OK);
  ASSERT_EQ(context->SetValue(L"FIRST", 0, &three), S_OK) << "the same name without regard to case";
  CComVariant value;
  ASSERT_EQ(context->GetValue(L"first", 0, &value), S_OK);
  EXPECT_EQ(value.vt, VT_BOOL);
  SAFEARRAY* names = nullptr;
  ASSERT_EQ(context->GetNames(0, &names), S_OK);
  EXPECT_EQ(TakeNames(names), (std::vector<std::wstring>{L"First", L"Second"}));

  CComPtr<IWbemContext> copy;
  ASSERT_EQ(context->Clone(&copy), S_OK);
  ASSERT_EQ(context->DeleteValue(L"Second", 0), S_OK);
  CComVariant gone;
  EXPECT_EQ(context->GetValue(L"Second", 0, &gone), WBEM_E_NOT_FOUND);
  ASSERT_EQ(copy->GetValue(L"Second", 0, &gone), S_OK) << "a clone keeps its own values";
  EXPECT_STREQ(gone.bstrVal, L"two");

  ASSERT_EQ(copy->BeginEnumeration(0), S_OK);
  BSTR name = nullptr;
  CComVariant next;
  ASSERT_EQ(copy->Next(0, &name, &next), S_OK);
  EXPECT_STREQ(name, L"First");
  SysFreeString(name);
  next.Clear();
  ASSERT_EQ(copy->Next(0, nullptr, &next), S_OK);
  next.Clear();
  EXPECT_EQ(copy->Next(0, nullptr, &next), WBEM_S_NO_MORE_DATA);
  EXPECT_EQ(copy->EndEnumeration(), S_OK);

  ASSERT_EQ(copy->DeleteAll(), S_OK);
  ASSERT_EQ(copy->GetNames(0, &names), S_OK);
  EXPECT_TRUE(TakeNames(names).empty());
  EXPECT_EQ(context->SetValue(nullptr, 0, &one), WBEM_E_INVALID_PARAMETER);
  EXPECT_EQ(context->SetValue(L"x", 0, nullptr), WBEM_E_INVALID_PARAMETER);
}

}  // namespace
