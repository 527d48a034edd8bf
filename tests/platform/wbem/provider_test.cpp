// The hooks of a namespace's provider: methods, instances shown, writes and the calling
// context they see.
#include "wbem/provider.h"

#include "wbem/repository.h"
#include "wbem_support.h"

namespace {

using namespace wbem_test;
namespace wb = winplat::wbem;

// Opens client sets, narrows what it shows by the context, and holds writes made inside a
// client set.
class TestProvider : public wb::Provider {
 public:
  HRESULT ExecMethod(wb::Namespace& ns, const wb::CallContext& call, const wb::ObjectPath& target,
                     const wb::MethodDef& method, const wb::Object* in, wb::ObjectPtr& out) override {
    lastTarget = target.className;
    lastLocale = call.locale;
    if (method.name == L"BeginApply") {
      *out->Find(L"ClientSetHandle") = wb::Value::Int(CIM_SINT32, ++sets);
      return WBEM_S_NO_ERROR;
    }
    if (method.name == L"Apply") {
      const wb::Value* handle = in ? in->Find(L"ClientSetHandle") : nullptr;
      if (!handle || handle->null) return WBEM_E_INVALID_METHOD_PARAMETERS;
      for (const wb::ObjectPtr& held : pending)
        if (HRESULT hr = ns.StoreInstance(*held, 0); FAILED(hr)) return hr;
      *out->Find(L"FollowupAction") = wb::Value::Int(CIM_UINT32, pending.empty() ? 0 : 2);
      wb::ObjectPtr warning = wb::NewInstance(ns.FindClass(L"Test_Warning"));
      *warning->Find(L"ErrorCode") = wb::Value::Int(CIM_UINT32, 17);
      *out->Find(L"WarningMessages") = wb::Value::Array(CIM_OBJECT, {wb::ObjectRef(warning)});
      pending.clear();
      return WBEM_S_NO_ERROR;
    }
    return Provider::ExecMethod(ns, call, target, method, in, out);
  }

  HRESULT GetInstances(wb::Namespace& ns, const wb::CallContext& call, const wb::ClassDef& cls, bool deep,
                       std::vector<wb::ObjectRef>& out) override {
    HRESULT hr = Provider::GetInstances(ns, call, cls, deep, out);
    for (wb::ObjectRef& instance : out) instance = Narrowed(call, instance);
    return hr;
  }

  HRESULT GetInstance(wb::Namespace& ns, const wb::CallContext& call, const wb::ObjectPath& path,
                      wb::ObjectRef& out) override {
    HRESULT hr = Provider::GetInstance(ns, call, path, out);
    if (SUCCEEDED(hr)) out = Narrowed(call, out);
    return hr;
  }

  HRESULT PutInstance(wb::Namespace& ns, const wb::CallContext& call, const wb::Object& instance,
                      LONG flags) override {
    const wb::Value* set = call.ContextValue(L"ClientSetId");
    if (set && !set->null && std::get<long long>(set->items.front()) != 0) {
      pending.push_back(wb::CopyObject(instance));
      return WBEM_S_NO_ERROR;
    }
    return Provider::PutInstance(ns, call, instance, flags);
  }

  int sets = 0;
  std::vector<wb::ObjectPtr> pending;
  std::wstring lastTarget;
  std::wstring lastLocale;

 private:
  // Keys only when the context asks for partial data.
  static wb::ObjectRef Narrowed(const wb::CallContext& call, const wb::ObjectRef& instance) {
    const wb::Value* partial = call.ContextValue(L"Sulan_PartialData");
    if (!partial || partial->null || std::get<long long>(partial->items.front()) != 1) return instance;
    wb::ObjectPtr keys = wb::CopyObject(*instance);
    for (size_t i = 0; i < keys->values.size(); ++i)
      if (!keys->cls->properties[i].IsKey()) keys->values[i] = wb::Value::Null(keys->cls->properties[i].type);
    return keys;
  }
};

class Provider : public Repository {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim::wbem::LoadMofText(kRepository));
    services = Connect(L"\\\\.\\ROOT\\Test", L"MS_407");
    std::lock_guard guard(wb::RepositoryLock());
    wb::FindNamespace(kNamespace)->SetProvider(provider);
    ASSERT_EQ(context.CoCreateInstance(CLSID_WbemContext, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  }

  void SetContext(const wchar_t* name, int value) {
    CComVariant v(value);
    ASSERT_EQ(context->SetValue(name, 0, &v), S_OK);
  }

  std::shared_ptr<TestProvider> provider = std::make_shared<TestProvider>();
  CComPtr<IWbemContext> context;
};

TEST_F(Provider, MethodsAnswerThroughTheirOutParameters) {
  CComPtr<IWbemClassObject> out;
  CComPtr<IWbemCallResult> result;
  ASSERT_EQ(services->ExecMethod(CComBSTR(L"Test_Service.Name=\"Core\""), CComBSTR(L"BeginApply"), 0, context,
                                 nullptr, &out, &result),
            S_OK);
  CComVariant handle;
  CIMTYPE type = 0;
  ASSERT_EQ(out->Get(L"ClientSetHandle", 0, &handle, &type, nullptr), S_OK);
  EXPECT_EQ(handle.vt, VT_I4);
  EXPECT_EQ(handle.lVal, 1);
  EXPECT_EQ(type, CIM_SINT32);
  EXPECT_EQ(Text(out, L"__CLASS"), L"__PARAMETERS");
  EXPECT_EQ(Text(out, L"__GENUS"), L"2");
  CComPtr<IWbemClassObject> fromResult;
  ASSERT_EQ(result->GetResultObject(WBEM_INFINITE, &fromResult), S_OK);
  EXPECT_EQ(Text(fromResult, L"ClientSetHandle"), L"1");
  EXPECT_EQ(provider->lastLocale, L"MS_407") << "the connection's locale reaches the provider";

  CComPtr<IWbemClassObject> none;
  EXPECT_EQ(services->ExecMethod(CComBSTR(L"Test_Service.Name=\"Core\""), CComBSTR(L"Apply"), 0, context, nullptr,
                                 &none, nullptr),
            WBEM_E_INVALID_METHOD_PARAMETERS);
  EXPECT_FALSE(none) << "no out-parameters after a failure";
}

TEST_F(Provider, WritesInsideAClientSetWaitForApply) {
  SetContext(L"ClientSetId", 1);
  CComPtr<IWbemClassObject> team = Get(L"Test_Team.Name=\"T1\"");
  CComVariant caption(L"Held");
  team->Put(L"Caption", 0, &caption, 0);
  ASSERT_EQ(services->PutInstance(team, WBEM_FLAG_UPDATE_ONLY, context, nullptr), S_OK);
  EXPECT_EQ(sim::wbem::GetProperty(kNamespace, L"Test_Team.Name=\"T1\"", L"Caption")->Text(), L"Team one");

  CComPtr<IWbemClassObject> cls = Get(L"Test_Service");
  CComPtr<IWbemClassObject> in;
  ASSERT_EQ(cls->GetMethod(L"Apply", 0, &in, nullptr), S_OK);
  CComVariant handle(1);
  in->Put(L"ClientSetHandle", 0, &handle, 0);
  CComPtr<IWbemClassObject> out;
  ASSERT_EQ(services->ExecMethod(CComBSTR(L"Test_Service.Name=\"Core\""), CComBSTR(L"Apply"), 0, context, in, &out,
                                 nullptr),
            S_OK);
  EXPECT_EQ(Text(out, L"FollowupAction"), L"2");
  EXPECT_EQ(sim::wbem::GetProperty(kNamespace, L"Test_Team.Name=\"T1\"", L"Caption")->Text(), L"Held");

  CComVariant warnings;
  ASSERT_EQ(out->Get(L"WarningMessages", 0, &warnings, nullptr, nullptr), S_OK);
  ASSERT_EQ(warnings.vt, VT_ARRAY | VT_UNKNOWN);
  LONG index = 0;
  IUnknown* element = nullptr;
  ASSERT_EQ(SafeArrayGetElement(warnings.parray, &index, &element), S_OK);
  CComQIPtr<IWbemClassObject> warning(element);
  element->Release();
  EXPECT_EQ(Text(warning, L"ErrorCode"), L"17");
  EXPECT_EQ(Text(warning, L"__CLASS"), L"Test_Warning");
}

TEST_F(Provider, WhatTheProviderShowsIsWhatQueriesAndGetObjectSee) {
  SetContext(L"Sulan_PartialData", 1);
  CComPtr<IWbemClassObject> team;
  ASSERT_EQ(services->GetObject(CComBSTR(L"Test_Team.Name=\"T1\""), 0, context, &team, nullptr), S_OK);
  EXPECT_EQ(Text(team, L"Caption"), L"NULL");
  CComPtr<IEnumWbemClassObject> enumerator;
  ASSERT_EQ(services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(L"SELECT * FROM Test_Adapter WHERE Caption IS NULL"), 0,
                                context, &enumerator),
            S_OK);
  EXPECT_EQ(Drain(enumerator).size(), 3u) << "the WHERE clause reads the provider's instances";
  enumerator.Release();
  ASSERT_EQ(services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(L"ASSOCIATORS OF {Test_Team.Name=\"T1\"}"), 0, context,
                                &enumerator),
            S_OK);
  auto adapters = Drain(enumerator);
  ASSERT_EQ(adapters.size(), 2u);
  EXPECT_EQ(Text(adapters[0], L"Caption"), L"NULL");

  SetContext(L"Sulan_PartialData", -1);
  team.Release();
  ASSERT_EQ(services->GetObject(CComBSTR(L"Test_Team.Name=\"T1\""), 0, context, &team, nullptr), S_OK);
  EXPECT_EQ(Text(team, L"Caption"), L"Team one");
}

}  // namespace
