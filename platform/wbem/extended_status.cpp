#include "wbem/extended_status.h"

#include <oleauto.h>

#include <atlbase.h>

#include "com/object.h"
#include "wbem/class_object.h"
#include "wbem/repository.h"

namespace winplat::wbem {
namespace {

constexpr wchar_t kProviderName[] = L"Windows Management";

ClassRef ExtendedStatusClass() {
  static const ClassRef cls = [] {
    auto def = std::make_shared<ClassDef>();
    def->name = L"__ExtendedStatus";
    def->superclass = L"__NotifyStatus";
    def->derivation = {L"__NotifyStatus", L"__SystemClass"};
    for (const wchar_t* name : {L"Description", L"Operation", L"ParameterInfo", L"ProviderName"})
      def->properties.push_back({name, CIM_STRING, {}, Value::Null(CIM_STRING), {}, L"__ExtendedStatus"});
    def->properties.push_back({L"StatusCode", CIM_UINT32, {}, Value::Null(CIM_UINT32), {}, L"__NotifyStatus", false});
    return ClassRef(def);
  }();
  return cls;
}

// IErrorInfo over the status object; the object itself is what IWbemClassObject gives.
class ErrorObject : public com::Implements<IErrorInfo> {
 public:
  ErrorObject(IWbemClassObject* status, std::wstring description)
      : m_description(std::move(description)) {
    m_status.Attach(status);
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IWbemClassObject) return m_status->QueryInterface(riid, ppv);
    return Implements::QueryInterface(riid, ppv);
  }

  STDMETHODIMP GetGUID(GUID* pGUID) override {
    if (!pGUID) return E_INVALIDARG;
    *pGUID = IID_IWbemServices;
    return S_OK;
  }
  STDMETHODIMP GetSource(BSTR* pBstrSource) override { return Text(kProviderName, pBstrSource); }
  STDMETHODIMP GetDescription(BSTR* pBstrDescription) override { return Text(m_description, pBstrDescription); }
  STDMETHODIMP GetHelpFile(BSTR* pBstrHelpFile) override { return Text(L"", pBstrHelpFile); }
  STDMETHODIMP GetHelpContext(DWORD* pdwHelpContext) override {
    if (!pdwHelpContext) return E_INVALIDARG;
    *pdwHelpContext = 0;
    return S_OK;
  }

 private:
  static HRESULT Text(const std::wstring& text, BSTR* pBstr) {
    if (!pBstr) return E_INVALIDARG;
    *pBstr = SysAllocString(text.c_str());
    return *pBstr ? S_OK : E_OUTOFMEMORY;
  }

  ATL::CComPtr<IWbemClassObject> m_status;
  const std::wstring m_description;
};

}  // namespace

void SetExtendedStatus(HRESULT status, const std::wstring& operation, const std::wstring& parameterInfo,
                       const std::wstring& description) {
  if (description.empty()) {
    SetErrorInfo(0, nullptr);
    return;
  }
  ObjectPtr object = NewInstance(ExtendedStatusClass());
  *object->Find(L"Description") = Value::Text(description);
  *object->Find(L"Operation") = Value::Text(operation);
  *object->Find(L"ParameterInfo") = Value::Text(parameterInfo);
  *object->Find(L"ProviderName") = Value::Text(kProviderName);
  *object->Find(L"StatusCode") = Value::Int(CIM_UINT32, static_cast<long long>(static_cast<ULONG>(status)));
  ATL::CComPtr<IErrorInfo> info;
  info.Attach(new ErrorObject(WrapObject(std::move(object)), description));
  SetErrorInfo(0, info);
}

}  // namespace winplat::wbem
