#include "wbem/services.h"

#include "com/object.h"
#include "wbem/call_result.h"
#include "wbem/class_object.h"
#include "wbem/context.h"
#include "wbem/enumerator.h"
#include "wbem/extended_status.h"
#include "wbem/journal.h"
#include "wbem/object_path.h"
#include "wbem/provider.h"
#include "wbem/variant_convert.h"
#include "wbem/wql_eval.h"

namespace winplat::wbem {
namespace {

constexpr LONG kGetFlags = WBEM_FLAG_RETURN_IMMEDIATELY | WBEM_FLAG_DIRECT_READ | WBEM_FLAG_USE_AMENDED_QUALIFIERS;
constexpr LONG kEnumFlags = WBEM_FLAG_RETURN_IMMEDIATELY | WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_ENSURE_LOCATABLE |
                            WBEM_FLAG_DIRECT_READ | WBEM_FLAG_USE_AMENDED_QUALIFIERS | WBEM_FLAG_SHALLOW;
constexpr LONG kQueryFlags = WBEM_FLAG_RETURN_IMMEDIATELY | WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_ENSURE_LOCATABLE |
                             WBEM_FLAG_DIRECT_READ | WBEM_FLAG_USE_AMENDED_QUALIFIERS | WBEM_FLAG_PROTOTYPE;
constexpr LONG kPutFlags = WBEM_FLAG_UPDATE_ONLY | WBEM_FLAG_CREATE_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY |
                           WBEM_FLAG_USE_AMENDED_QUALIFIERS | WBEM_MASK_UPDATE_MODE;
constexpr LONG kDeleteFlags = WBEM_FLAG_RETURN_IMMEDIATELY;
constexpr LONG kMethodFlags = WBEM_FLAG_RETURN_IMMEDIATELY;

std::wstring ClassOfPath(const std::wstring& path) {
  auto parsed = ParseObjectPath(path);
  return parsed ? parsed->className : std::wstring();
}

NamedValues PropertiesOf(const Object& object) {
  NamedValues values;
  for (size_t i = 0; i < object.cls->properties.size(); ++i)
    values.emplace_back(object.cls->properties[i].name, object.values[i]);
  return values;
}

// One call at the interface: what the provider is told and what the journal records.
class CallRecord {
 public:
  CallRecord(const std::wstring& nspace, const std::wstring& locale, std::wstring operation, std::wstring target,
             LONG flags, IWbemContext* context) {
    m_call.operation = operation;
    m_call.flags = flags;
    m_call.locale = locale;
    m_call.context = ContextValues(context);
    m_entry.operation = std::move(operation);
    m_entry.target = std::move(target);
    m_entry.flags = flags;
    m_entry.nspace = nspace;
    m_entry.locale = locale;
    m_entry.context = m_call.context;
  }

  const CallContext& Call() const { return m_call; }
  JournalEntry& Entry() { return m_entry; }

  HRESULT Done(HRESULT hr) {
    m_entry.result = hr;
    Record(m_entry);
    return hr;
  }

  // The failure a test armed for this call, recorded as its result.
  std::optional<HRESULT> Armed(std::wstring_view detail) {
    auto fault = ArmedFailure(L"IWbemServices::" + m_entry.operation, detail);
    if (fault) Done(*fault);
    return fault;
  }

 private:
  CallContext m_call;
  JournalEntry m_entry;
};

// Hands a single-object answer out the way the flags ask for.
HRESULT Deliver(HRESULT status, const ObjectPtr& object, LONG flags, IWbemClassObject** ppObject,
                IWbemCallResult** ppCallResult, std::optional<std::wstring> path = std::nullopt) {
  if (ppCallResult) *ppCallResult = NewCallResult({status, object, std::move(path)});
  if (flags & WBEM_FLAG_RETURN_IMMEDIATELY) return WBEM_S_NO_ERROR;
  if (SUCCEEDED(status) && ppObject) *ppObject = object ? WrapObject(CopyObject(*object)) : nullptr;
  return status;
}

class Services : public com::Implements<IWbemServices> {
 public:
  Services(std::wstring nspace, std::wstring locale) : m_nspace(std::move(nspace)), m_locale(std::move(locale)) {}

  STDMETHODIMP OpenNamespace(const BSTR, LONG, IWbemContext*, IWbemServices**, IWbemCallResult**) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP CancelAsyncCall(IWbemObjectSink*) override { return WBEM_E_NOT_SUPPORTED; }
  STDMETHODIMP QueryObjectSink(LONG, IWbemObjectSink**) override { return WBEM_E_NOT_SUPPORTED; }

  STDMETHODIMP GetObject(const BSTR strObjectPath, LONG lFlags, IWbemContext* pCtx, IWbemClassObject** ppObject,
                         IWbemCallResult** ppCallResult) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    std::wstring pathText = TextOf(strObjectPath);
    CallRecord record(m_nspace, m_locale, L"GetObject", pathText, lFlags, pCtx);
    if (ppObject) *ppObject = nullptr;
    if (ppCallResult) *ppCallResult = nullptr;
    if ((lFlags & ~kGetFlags) || ((lFlags & WBEM_FLAG_RETURN_IMMEDIATELY) && !ppCallResult))
      return record.Done(WBEM_E_INVALID_PARAMETER);
    if (auto fault = record.Armed(ClassOfPath(pathText))) return *fault;
    ObjectPtr object;
    HRESULT hr = Fetch(record.Call(), pathText, object);
    if (object) object->withAmended = (lFlags & WBEM_FLAG_USE_AMENDED_QUALIFIERS) != 0;
    record.Done(hr);
    return Deliver(hr, object, lFlags, ppObject, ppCallResult);
  }

  STDMETHODIMP GetObjectAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP PutClass(IWbemClassObject*, LONG, IWbemContext*, IWbemCallResult**) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP PutClassAsync(IWbemClassObject*, LONG, IWbemContext*, IWbemObjectSink*) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP DeleteClass(const BSTR, LONG, IWbemContext*, IWbemCallResult**) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP DeleteClassAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP CreateClassEnum(const BSTR, LONG, IWbemContext*, IEnumWbemClassObject**) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP CreateClassEnumAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
    return WBEM_E_NOT_SUPPORTED;
  }

  STDMETHODIMP PutInstance(IWbemClassObject* pInst, LONG lFlags, IWbemContext* pCtx,
                           IWbemCallResult** ppCallResult) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    ObjectPtr instance = SnapshotOf(pInst);
    CallRecord record(m_nspace, m_locale, L"PutInstance", instance ? instance->ClassName() : L"", lFlags, pCtx);
    if (ppCallResult) *ppCallResult = nullptr;
    bool bothModes = (lFlags & WBEM_FLAG_UPDATE_ONLY) && (lFlags & WBEM_FLAG_CREATE_ONLY);
    if (!instance || instance->isClass || (lFlags & ~kPutFlags) || bothModes ||
        ((lFlags & WBEM_FLAG_RETURN_IMMEDIATELY) && !ppCallResult))
      return record.Done(WBEM_E_INVALID_PARAMETER);
    record.Entry().inParameters = PropertiesOf(*instance);
    if (auto fault = record.Armed(instance->ClassName())) return *fault;
    HRESULT hr;
    {
      std::lock_guard guard(RepositoryLock());
      Namespace* ns = FindNamespace(m_nspace);
      hr = ns ? ns->Handler().PutInstance(*ns, record.Call(), *instance, lFlags & ~WBEM_FLAG_RETURN_IMMEDIATELY)
              : WBEM_E_INVALID_NAMESPACE;
    }
    record.Done(hr);
    return Deliver(hr, nullptr, lFlags, nullptr, ppCallResult, instance->RelPath());
  }

  STDMETHODIMP PutInstanceAsync(IWbemClassObject*, LONG, IWbemContext*, IWbemObjectSink*) override {
    return WBEM_E_NOT_SUPPORTED;
  }

  STDMETHODIMP DeleteInstance(const BSTR strObjectPath, LONG lFlags, IWbemContext* pCtx,
                              IWbemCallResult** ppCallResult) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    std::wstring pathText = TextOf(strObjectPath);
    CallRecord record(m_nspace, m_locale, L"DeleteInstance", pathText, lFlags, pCtx);
    if (ppCallResult) *ppCallResult = nullptr;
    if (!strObjectPath || (lFlags & ~kDeleteFlags) || ((lFlags & WBEM_FLAG_RETURN_IMMEDIATELY) && !ppCallResult))
      return record.Done(WBEM_E_INVALID_PARAMETER);
    if (auto fault = record.Armed(ClassOfPath(pathText))) return *fault;
    HRESULT hr = Remove(record.Call(), pathText);
    record.Done(hr);
    return Deliver(hr, nullptr, lFlags, nullptr, ppCallResult);
  }

  STDMETHODIMP DeleteInstanceAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
    return WBEM_E_NOT_SUPPORTED;
  }

  STDMETHODIMP CreateInstanceEnum(const BSTR strFilter, LONG lFlags, IWbemContext* pCtx,
                                  IEnumWbemClassObject** ppEnum) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    std::wstring className = TextOf(strFilter);
    CallRecord record(m_nspace, m_locale, L"CreateInstanceEnum", className, lFlags, pCtx);
    if (ppEnum) *ppEnum = nullptr;
    if (!strFilter || !ppEnum || (lFlags & ~kEnumFlags)) return record.Done(WBEM_E_INVALID_PARAMETER);
    if (auto fault = record.Armed(className)) return *fault;
    std::vector<ObjectRef> objects;
    HRESULT hr;
    {
      std::lock_guard guard(RepositoryLock());
      Namespace* ns = FindNamespace(m_nspace);
      ClassRef cls = ns ? ns->FindClass(className) : nullptr;
      hr = !ns    ? WBEM_E_INVALID_NAMESPACE
           : !cls ? WBEM_E_INVALID_CLASS
                  : ns->Handler().GetInstances(*ns, record.Call(), *cls, !(lFlags & WBEM_FLAG_SHALLOW), objects);
    }
    if (SUCCEEDED(hr)) *ppEnum = NewEnumerator(std::move(objects), OptionsOf(lFlags));
    return record.Done(hr);
  }

  STDMETHODIMP CreateInstanceEnumAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
    return WBEM_E_NOT_SUPPORTED;
  }

  STDMETHODIMP ExecQuery(const BSTR strQueryLanguage, const BSTR strQuery, LONG lFlags, IWbemContext* pCtx,
                         IEnumWbemClassObject** ppEnum) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    std::wstring queryText = TextOf(strQuery);
    CallRecord record(m_nspace, m_locale, L"ExecQuery", queryText, lFlags, pCtx);
    if (ppEnum) *ppEnum = nullptr;
    if (!strQueryLanguage || !strQuery || !ppEnum || (lFlags & ~kQueryFlags))
      return record.Done(WBEM_E_INVALID_PARAMETER);
    if (!text::EqualsNoCase(TextOf(strQueryLanguage), L"WQL")) return record.Done(WBEM_E_INVALID_QUERY_TYPE);
    if (auto fault = record.Armed(QueryClass(queryText))) return *fault;
    std::vector<ObjectRef> objects;
    std::wstring problem;
    HRESULT hr;
    {
      std::lock_guard guard(RepositoryLock());
      Namespace* ns = FindNamespace(m_nspace);
      hr = ns ? ExecuteQuery(*ns, record.Call(), queryText, objects, &problem) : WBEM_E_INVALID_NAMESPACE;
    }
    SetExtendedStatus(hr, L"ExecQuery", queryText, FAILED(hr) ? problem : std::wstring());
    if (SUCCEEDED(hr)) *ppEnum = NewEnumerator(std::move(objects), OptionsOf(lFlags));
    return record.Done(hr);
  }

  STDMETHODIMP ExecQueryAsync(const BSTR, const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP ExecNotificationQuery(const BSTR, const BSTR, LONG, IWbemContext*, IEnumWbemClassObject**) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP ExecNotificationQueryAsync(const BSTR, const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override {
    return WBEM_E_NOT_SUPPORTED;
  }

  STDMETHODIMP ExecMethod(const BSTR strObjectPath, const BSTR strMethodName, LONG lFlags, IWbemContext* pCtx,
                          IWbemClassObject* pInParams, IWbemClassObject** ppOutParams,
                          IWbemCallResult** ppCallResult) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    std::wstring pathText = TextOf(strObjectPath);
    std::wstring methodName = TextOf(strMethodName);
    CallRecord record(m_nspace, m_locale, L"ExecMethod", pathText, lFlags, pCtx);
    record.Entry().method = methodName;
    if (ppOutParams) *ppOutParams = nullptr;
    if (ppCallResult) *ppCallResult = nullptr;
    ObjectPtr in = pInParams ? SnapshotOf(pInParams) : nullptr;
    if (!strObjectPath || !strMethodName || (pInParams && !in) || (lFlags & ~kMethodFlags) ||
        ((lFlags & WBEM_FLAG_RETURN_IMMEDIATELY) && !ppCallResult))
      return record.Done(WBEM_E_INVALID_PARAMETER);
    if (in) record.Entry().inParameters = PropertiesOf(*in);
    if (auto fault = record.Armed(methodName)) return *fault;
    ObjectPtr out;
    HRESULT hr = Execute(record.Call(), pathText, methodName, in.get(), out);
    record.Done(hr);
    return Deliver(hr, out, lFlags, ppOutParams, ppCallResult);
  }

  STDMETHODIMP ExecMethodAsync(const BSTR, const BSTR, LONG, IWbemContext*, IWbemClassObject*,
                               IWbemObjectSink*) override {
    return WBEM_E_NOT_SUPPORTED;
  }

 private:
  static EnumeratorOptions OptionsOf(LONG flags) {
    return {(flags & WBEM_FLAG_FORWARD_ONLY) != 0, (flags & WBEM_FLAG_USE_AMENDED_QUALIFIERS) != 0};
  }

  // The namespace a path names, or the connection's own.
  Namespace* NamespaceOf(const ObjectPath& path) const {
    return FindNamespace(path.namespaces.empty() ? m_nspace : path.Namespace());
  }

  HRESULT Fetch(const CallContext& call, const std::wstring& pathText, ObjectPtr& object) {
    auto path = ParseObjectPath(pathText);
    if (!path) return WBEM_E_INVALID_OBJECT_PATH;
    std::lock_guard guard(RepositoryLock());
    Namespace* ns = NamespaceOf(*path);
    if (!ns) return WBEM_E_INVALID_NAMESPACE;
    ClassRef cls = ns->FindClass(path->className);
    if (path->IsClass()) {
      if (!cls) return WBEM_E_NOT_FOUND;
      object = NewClassObject(cls, ns->Name());
      return WBEM_S_NO_ERROR;
    }
    if (!cls) return WBEM_E_INVALID_CLASS;
    ObjectRef found;
    HRESULT hr = ns->Handler().GetInstance(*ns, call, *path, found);
    if (SUCCEEDED(hr) && found) object = CopyObject(*found);
    return hr;
  }

  HRESULT Remove(const CallContext& call, const std::wstring& pathText) {
    auto path = ParseObjectPath(pathText);
    if (!path || path->IsClass()) return WBEM_E_INVALID_OBJECT_PATH;
    std::lock_guard guard(RepositoryLock());
    Namespace* ns = NamespaceOf(*path);
    if (!ns) return WBEM_E_INVALID_NAMESPACE;
    if (!ns->FindClass(path->className)) return WBEM_E_INVALID_CLASS;
    return ns->Handler().DeleteInstance(*ns, call, *path);
  }

  HRESULT Execute(const CallContext& call, const std::wstring& pathText, const std::wstring& methodName,
                  const wbem::Object* in, ObjectPtr& out) {
    auto path = ParseObjectPath(pathText);
    if (!path) return WBEM_E_INVALID_OBJECT_PATH;
    std::lock_guard guard(RepositoryLock());
    Namespace* ns = NamespaceOf(*path);
    if (!ns) return WBEM_E_INVALID_NAMESPACE;
    ClassRef cls = ns->FindClass(path->className);
    if (!cls) return WBEM_E_INVALID_CLASS;
    const MethodDef* method = cls->FindMethod(methodName);
    if (!method) return WBEM_E_INVALID_METHOD;
    if (method->out) out = NewInstance(method->out);
    return ns->Handler().ExecMethod(*ns, call, *path, *method, in, out);
  }

  const std::wstring m_nspace;
  const std::wstring m_locale;
};

}  // namespace

IWbemServices* NewServices(std::wstring nspace, std::wstring locale) {
  return new Services(std::move(nspace), std::move(locale));
}

}  // namespace winplat::wbem
