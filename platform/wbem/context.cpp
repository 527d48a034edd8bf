#include "wbem/context.h"

#include <mutex>
#include <optional>

#include "com/class_registry.h"
#include "com/object.h"
#include "wbem/name_enumeration.h"
#include "wbem/variant_convert.h"

namespace winplat::wbem {
namespace {

struct NamedVariant {
  std::wstring name;
  VARIANT value;
};

class Context : public com::Implements<IWbemContext> {
 public:
  ~Context() override { ClearAll(); }

  STDMETHODIMP Clone(IWbemContext** ppNewCopy) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!ppNewCopy) return WBEM_E_INVALID_PARAMETER;
    auto* copy = new Context;
    std::lock_guard guard(m_lock);
    for (const NamedVariant& entry : m_values) {
      if (HRESULT hr = copy->Store(entry.name, entry.value); FAILED(hr)) {
        copy->Release();
        return hr;
      }
    }
    *ppNewCopy = copy;
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP GetNames(LONG lFlags, SAFEARRAY** pNames) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!pNames || lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    SAFEARRAY* names = NamesArray(Names());
    if (!names) return WBEM_E_OUT_OF_MEMORY;
    *pNames = names;
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP BeginEnumeration(LONG lFlags) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    m_enumeration.Begin(Names());
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP Next(LONG lFlags, BSTR* pstrName, VARIANT* pValue) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    std::wstring name;
    HRESULT hr;
    while ((hr = m_enumeration.Next(name)) == WBEM_S_NO_ERROR) {
      const NamedVariant* entry = Find(name);
      if (!entry) continue;  // deleted since the enumeration began
      if (pValue)
        if (HRESULT hr = CopyOut(entry->value, pValue); FAILED(hr)) return hr;
      if (pstrName) *pstrName = SysAllocString(name.c_str());
      return WBEM_S_NO_ERROR;
    }
    return hr;
  }

  STDMETHODIMP EndEnumeration() override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    std::lock_guard guard(m_lock);
    m_enumeration.End();
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP SetValue(LPCWSTR wszName, LONG lFlags, VARIANT* pValue) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszName || !*wszName || lFlags != 0 || !pValue) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    return Store(wszName, *pValue);
  }

  STDMETHODIMP GetValue(LPCWSTR wszName, LONG lFlags, VARIANT* pValue) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszName || lFlags != 0 || !pValue) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    const NamedVariant* entry = Find(wszName);
    if (!entry) return WBEM_E_NOT_FOUND;
    return CopyOut(entry->value, pValue);
  }

  STDMETHODIMP DeleteValue(LPCWSTR wszName, LONG lFlags) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszName || lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
      if (text::EqualsNoCase(it->name, wszName)) {
        VariantClear(&it->value);
        m_values.erase(it);
        break;
      }
    }
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP DeleteAll() override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    std::lock_guard guard(m_lock);
    ClearAll();
    return WBEM_S_NO_ERROR;
  }

  NamedValues Values() {
    std::lock_guard guard(m_lock);
    NamedValues values;
    for (const NamedVariant& entry : m_values)
      if (auto value = ValueOfVariant(entry.value)) values.emplace_back(entry.name, std::move(*value));
    return values;
  }

 private:
  NamedVariant* Find(std::wstring_view name) {
    for (NamedVariant& entry : m_values)
      if (text::EqualsNoCase(entry.name, name)) return &entry;
    return nullptr;
  }

  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const NamedVariant& entry : m_values) names.push_back(entry.name);
    return names;
  }

  static HRESULT CopyOut(const VARIANT& value, VARIANT* out) {
    VariantInit(out);
    return VariantCopy(out, &value);
  }

  HRESULT Store(const std::wstring& name, const VARIANT& value) {
    VARIANT copy;
    VariantInit(&copy);
    if (HRESULT hr = VariantCopy(&copy, &value); FAILED(hr)) return hr;
    if (NamedVariant* entry = Find(name)) {
      VariantClear(&entry->value);
      entry->value = copy;
    } else {
      m_values.push_back({name, copy});
    }
    return WBEM_S_NO_ERROR;
  }

  void ClearAll() {
    for (NamedVariant& entry : m_values) VariantClear(&entry.value);
    m_values.clear();
  }

  std::mutex m_lock;
  std::vector<NamedVariant> m_values;
  NameEnumeration m_enumeration;
};

const com::ClassRegistration contextClass(CLSID_WbemContext, [](REFIID riid, void** ppv) {
  IWbemContext* context = NewContext();
  HRESULT hr = context->QueryInterface(riid, ppv);
  context->Release();
  return hr;
});

}  // namespace

IWbemContext* NewContext() { return new Context; }

NamedValues ContextValues(IWbemContext* context) {
  auto* ours = dynamic_cast<Context*>(context);
  return ours ? ours->Values() : NamedValues{};
}

}  // namespace winplat::wbem
