#include "wbem/qualifier_set.h"

#include <mutex>
#include <optional>

#include "com/object.h"
#include "wbem/name_enumeration.h"
#include "wbem/variant_convert.h"

namespace winplat::wbem {
namespace {

bool OriginMatches(LONG flavor, LONG filter) {
  bool propagated = (flavor & WBEM_FLAVOR_ORIGIN_PROPAGATED) != 0;
  if (filter == WBEM_FLAG_LOCAL_ONLY) return !propagated;
  if (filter == WBEM_FLAG_PROPAGATED_ONLY) return propagated;
  return true;
}

bool ValidFilter(LONG flags) { return flags == 0 || flags == WBEM_FLAG_LOCAL_ONLY || flags == WBEM_FLAG_PROPAGATED_ONLY; }

class QualifierSet : public com::Implements<IWbemQualifierSet> {
 public:
  explicit QualifierSet(std::vector<Qualifier> qualifiers) : m_qualifiers(std::move(qualifiers)) {}

  STDMETHODIMP Get(LPCWSTR wszName, LONG lFlags, VARIANT* pVal, LONG* plFlavor) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszName || lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    const Qualifier* q = Lookup(wszName);
    if (!q) return WBEM_E_NOT_FOUND;
    if (pVal)
      if (HRESULT hr = ToVariant(q->value, pVal); FAILED(hr)) return hr;
    if (plFlavor) *plFlavor = q->flavor;
    return WBEM_S_NO_ERROR;
  }

  // The sets are views of definitions; definitions change only through the MOF loader.
  STDMETHODIMP Put(LPCWSTR, VARIANT*, LONG) override { return WBEM_E_NOT_SUPPORTED; }
  STDMETHODIMP Delete(LPCWSTR) override { return WBEM_E_NOT_SUPPORTED; }

  STDMETHODIMP GetNames(LONG lFlags, SAFEARRAY** pNames) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!pNames || !ValidFilter(lFlags)) return WBEM_E_INVALID_PARAMETER;
    SAFEARRAY* names = NamesArray(Names(lFlags));
    if (!names) return WBEM_E_OUT_OF_MEMORY;
    *pNames = names;
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP BeginEnumeration(LONG lFlags) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!ValidFilter(lFlags)) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    m_enumeration.Begin(Names(lFlags));
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP Next(LONG lFlags, BSTR* pstrName, VARIANT* pVal, LONG* plFlavor) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    std::wstring name;
    {
      std::lock_guard guard(m_lock);
      if (HRESULT hr = m_enumeration.Next(name); hr != WBEM_S_NO_ERROR) return hr;
    }
    if (HRESULT hr = Get(name.c_str(), 0, pVal, plFlavor); FAILED(hr)) return hr;
    if (pstrName) *pstrName = SysAllocString(name.c_str());
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP EndEnumeration() override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    std::lock_guard guard(m_lock);
    m_enumeration.End();
    return WBEM_S_NO_ERROR;
  }

 private:
  const Qualifier* Lookup(std::wstring_view name) const {
    for (const Qualifier& q : m_qualifiers)
      if (text::EqualsNoCase(q.name, name)) return &q;
    return nullptr;
  }

  std::vector<std::wstring> Names(LONG filter) const {
    std::vector<std::wstring> names;
    for (const Qualifier& q : m_qualifiers)
      if (OriginMatches(q.flavor, filter)) names.push_back(q.name);
    return names;
  }

  const std::vector<Qualifier> m_qualifiers;
  std::mutex m_lock;
  NameEnumeration m_enumeration;
};

}  // namespace

bool QualifierVisible(const Qualifier& qualifier, bool withAmended) {
  return withAmended || !(qualifier.flavor & WBEM_FLAVOR_AMENDED);
}

IWbemQualifierSet* NewQualifierSet(const Qualifiers& qualifiers, bool withAmended, bool ofInstance) {
  std::vector<Qualifier> shown;
  for (const Qualifier& q : qualifiers.list) {
    if (!QualifierVisible(q, withAmended)) continue;
    shown.push_back(q);
    if (ofInstance) shown.back().flavor |= WBEM_FLAVOR_ORIGIN_PROPAGATED;
  }
  return new QualifierSet(std::move(shown));
}

}  // namespace winplat::wbem
