#include "wbem/class_object.h"

#include <mutex>

#include "com/object.h"
#include "wbem/journal.h"
#include "wbem/mof_writer.h"
#include "wbem/name_enumeration.h"
#include "wbem/qualifier_set.h"
#include "wbem/variant_convert.h"

namespace winplat::wbem {
namespace {

constexpr LONG kOriginFlags = WBEM_MASK_CONDITION_ORIGIN;
constexpr LONG kKindFlags = WBEM_FLAG_KEYS_ONLY | WBEM_FLAG_REFS_ONLY;

bool ValidOrigin(LONG origin) {
  return origin == 0 || origin == WBEM_FLAG_LOCAL_ONLY || origin == WBEM_FLAG_PROPAGATED_ONLY ||
         origin == WBEM_FLAG_SYSTEM_ONLY || origin == WBEM_FLAG_NONSYSTEM_ONLY;
}

// The selection of GetNames and BeginEnumeration.
struct NameFilter {
  LONG primary = WBEM_FLAG_ALWAYS;
  LONG kind = 0;
  LONG origin = 0;
  std::wstring qualifier;
  std::optional<Value> qualifierValue;
};

std::optional<NameFilter> FilterOf(LONG flags, LPCWSTR qualifierName, VARIANT* qualifierValue) {
  NameFilter filter;
  filter.primary = flags & WBEM_MASK_PRIMARY_CONDITION;
  filter.kind = flags & kKindFlags;
  filter.origin = flags & kOriginFlags;
  LONG known = WBEM_MASK_PRIMARY_CONDITION | kKindFlags | kOriginFlags | WBEM_MASK_CLASS_CONDITION;
  if ((flags & ~known) || filter.kind == kKindFlags || !ValidOrigin(filter.origin)) return std::nullopt;
  if (filter.primary != WBEM_FLAG_ALWAYS) {
    if (!qualifierName) return std::nullopt;
    filter.qualifier = qualifierName;
  }
  if (filter.primary == WBEM_FLAG_ONLY_IF_IDENTICAL) {
    if (!qualifierValue) return std::nullopt;
    filter.qualifierValue = ValueOfVariant(*qualifierValue);
    if (!filter.qualifierValue) return std::nullopt;
  }
  return filter;
}

bool SameQualifierValue(const Value& held, const Value& wanted) {
  if (held.null || wanted.null || held.items.size() != wanted.items.size()) return held.null && wanted.null;
  for (size_t i = 0; i < held.items.size(); ++i)
    if (ScalarText(held.ElementType(), held.items[i]) != ScalarText(wanted.ElementType(), wanted.items[i]))
      return false;
  return true;
}

bool PropertySelected(const Object& object, const PropertyDef& p, const NameFilter& filter) {
  if (filter.origin == WBEM_FLAG_SYSTEM_ONLY) return false;
  bool local = text::EqualsNoCase(p.origin, object.ClassName());
  if (filter.origin == WBEM_FLAG_LOCAL_ONLY && !local) return false;
  if (filter.origin == WBEM_FLAG_PROPAGATED_ONLY && local) return false;
  if (filter.kind == WBEM_FLAG_KEYS_ONLY && !p.IsKey()) return false;
  if (filter.kind == WBEM_FLAG_REFS_ONLY && (p.type & ~CIM_FLAG_ARRAY) != CIM_REFERENCE) return false;
  if (filter.primary == WBEM_FLAG_ALWAYS) return true;
  const Qualifier* q = p.qualifiers.Find(filter.qualifier);
  bool present = q && QualifierVisible(*q, object.withAmended);
  if (filter.primary == WBEM_FLAG_ONLY_IF_TRUE) return present;
  if (filter.primary == WBEM_FLAG_ONLY_IF_FALSE) return !present;
  return present && SameQualifierValue(q->value, *filter.qualifierValue);
}

std::vector<std::wstring> SelectNames(const Object& object, const NameFilter& filter) {
  std::vector<std::wstring> names;
  bool system = (filter.origin == 0 || filter.origin == WBEM_FLAG_SYSTEM_ONLY) && filter.kind == 0 &&
                (filter.primary == WBEM_FLAG_ALWAYS || filter.primary == WBEM_FLAG_ONLY_IF_FALSE);
  if (system)
    for (std::wstring_view name : SystemPropertyNames()) names.emplace_back(name);
  for (const PropertyDef& p : object.cls->properties)
    if (PropertySelected(object, p, filter)) names.push_back(p.name);
  return names;
}

LONG FlavorOf(const Object& object, const PropertyDef& p) {
  return text::EqualsNoCase(p.origin, object.ClassName()) ? WBEM_FLAVOR_ORIGIN_LOCAL : WBEM_FLAVOR_ORIGIN_PROPAGATED;
}

class ClassObject : public com::Implements<IWbemClassObject> {
 public:
  explicit ClassObject(ObjectPtr object) : m_object(std::move(object)) {}

  ObjectPtr Snapshot() const {
    std::lock_guard guard(m_lock);
    return CopyObject(*m_object);
  }

  STDMETHODIMP GetQualifierSet(IWbemQualifierSet** ppQualSet) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!ppQualSet) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    *ppQualSet = NewQualifierSet(m_object->cls->qualifiers, m_object->withAmended, !m_object->isClass);
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP Get(LPCWSTR wszName, LONG lFlags, VARIANT* pVal, CIMTYPE* pType, LONG* plFlavor) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszName || lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    if (auto fault = ArmedFailure(L"IWbemClassObject::Get", wszName)) return *fault;
    std::lock_guard guard(m_lock);
    return Read(wszName, pVal, pType, plFlavor);
  }

  STDMETHODIMP Put(LPCWSTR wszName, LONG lFlags, VARIANT* pVal, CIMTYPE Type) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszName || lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    if (IsSystemPropertyName(wszName)) return WBEM_E_READ_ONLY;
    // The value is read without the lock held: it may embed this very object, or an
    // object whose own Put is embedding this one.
    while (true) {
      ClassRef cls = Definition();
      auto index = cls->FindProperty(wszName);
      if (!index && !m_object->isClass) return WBEM_E_NOT_FOUND;
      Value value;
      HRESULT hr = index ? PropertyValue(cls->properties[*index], pVal, Type, value)
                         : NewPropertyValue(wszName, pVal, Type, value);
      if (FAILED(hr)) return hr;
      std::lock_guard guard(m_lock);
      if (m_object->cls != cls) continue;  // a property came or went meanwhile
      if (index)
        m_object->values[*index] = std::move(value);
      else
        AddProperty(wszName, std::move(value));
      return WBEM_S_NO_ERROR;
    }
  }

  STDMETHODIMP Delete(LPCWSTR wszName) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszName) return WBEM_E_INVALID_PARAMETER;
    if (IsSystemPropertyName(wszName)) return WBEM_E_SYSTEM_PROPERTY;
    std::lock_guard guard(m_lock);
    auto index = m_object->cls->FindProperty(wszName);
    if (!index) return WBEM_E_NOT_FOUND;
    const PropertyDef& p = m_object->cls->properties[*index];
    if (!m_object->isClass) {
      m_object->values[*index] = p.defaultValue;
      return WBEM_S_RESET_TO_DEFAULT;
    }
    if (!text::EqualsNoCase(p.origin, m_object->ClassName())) return WBEM_E_PROPAGATED_PROPERTY;
    auto changed = std::make_shared<ClassDef>(*m_object->cls);
    changed->properties.erase(changed->properties.begin() + static_cast<std::ptrdiff_t>(*index));
    m_object->values.erase(m_object->values.begin() + static_cast<std::ptrdiff_t>(*index));
    m_object->cls = changed;
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP GetNames(LPCWSTR wszQualifierName, LONG lFlags, VARIANT* pQualifierVal, SAFEARRAY** pNames) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    auto filter = FilterOf(lFlags, wszQualifierName, pQualifierVal);
    if (!pNames || !filter) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    SAFEARRAY* names = NamesArray(SelectNames(*m_object, *filter));
    if (!names) return WBEM_E_OUT_OF_MEMORY;
    *pNames = names;
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP BeginEnumeration(LONG lEnumFlags) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (lEnumFlags & WBEM_MASK_PRIMARY_CONDITION) return WBEM_E_INVALID_PARAMETER;
    auto filter = FilterOf(lEnumFlags, nullptr, nullptr);
    if (!filter) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    m_enumeration.Begin(SelectNames(*m_object, *filter));
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP Next(LONG lFlags, BSTR* strName, VARIANT* pVal, CIMTYPE* pType, LONG* plFlavor) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    std::wstring name;
    if (HRESULT hr = m_enumeration.Next(name); hr != WBEM_S_NO_ERROR) return hr;
    if (HRESULT hr = Read(name, pVal, pType, plFlavor); FAILED(hr)) return hr;
    if (strName) *strName = SysAllocString(name.c_str());
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP EndEnumeration() override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    std::lock_guard guard(m_lock);
    m_enumeration.End();
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP GetPropertyQualifierSet(LPCWSTR wszProperty, IWbemQualifierSet** ppQualSet) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszProperty || !ppQualSet) return WBEM_E_INVALID_PARAMETER;
    if (IsSystemPropertyName(wszProperty)) return WBEM_E_SYSTEM_PROPERTY;
    std::lock_guard guard(m_lock);
    auto index = m_object->cls->FindProperty(wszProperty);
    if (!index) return WBEM_E_NOT_FOUND;
    *ppQualSet = NewQualifierSet(m_object->cls->properties[*index].qualifiers, m_object->withAmended,
                                 !m_object->isClass);
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP Clone(IWbemClassObject** ppCopy) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!ppCopy) return WBEM_E_INVALID_PARAMETER;
    *ppCopy = WrapObject(Snapshot());
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP GetObjectText(LONG lFlags, BSTR* pstrObjectText) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!pstrObjectText || lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    std::wstring textValue = MofObjectText(*Snapshot());
    *pstrObjectText = SysAllocStringLen(textValue.data(), static_cast<UINT>(textValue.size()));
    return *pstrObjectText ? WBEM_S_NO_ERROR : WBEM_E_OUT_OF_MEMORY;
  }

  STDMETHODIMP SpawnDerivedClass(LONG, IWbemClassObject**) override { return WBEM_E_NOT_SUPPORTED; }

  STDMETHODIMP SpawnInstance(LONG lFlags, IWbemClassObject** ppNewInstance) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!ppNewInstance || lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    ObjectPtr instance = NewInstance(m_object->cls, m_object->nspace);
    instance->withAmended = m_object->withAmended;
    *ppNewInstance = WrapObject(std::move(instance));
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP CompareTo(LONG, IWbemClassObject*) override { return WBEM_E_NOT_SUPPORTED; }

  STDMETHODIMP GetPropertyOrigin(LPCWSTR wszName, BSTR* pstrClassName) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszName || !pstrClassName) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    auto index = m_object->cls->FindProperty(wszName);
    if (!index) return WBEM_E_NOT_FOUND;
    *pstrClassName = SysAllocString(m_object->cls->properties[*index].origin.c_str());
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP InheritsFrom(LPCWSTR strAncestor) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!strAncestor) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    const auto& derivation = m_object->cls->derivation;
    for (const std::wstring& base : derivation)
      if (text::EqualsNoCase(base, strAncestor)) return WBEM_S_NO_ERROR;
    return WBEM_S_FALSE;
  }

  STDMETHODIMP GetMethod(LPCWSTR wszName, LONG lFlags, IWbemClassObject** ppInSignature,
                         IWbemClassObject** ppOutSignature) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszName || lFlags != 0) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    if (!m_object->isClass) return WBEM_E_ILLEGAL_OPERATION;
    const MethodDef* method = m_object->cls->FindMethod(wszName);
    if (!method) return WBEM_E_NOT_FOUND;
    if (ppInSignature) *ppInSignature = Signature(method->in);
    if (ppOutSignature) *ppOutSignature = Signature(method->out);
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP PutMethod(LPCWSTR, LONG, IWbemClassObject*, IWbemClassObject*) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP DeleteMethod(LPCWSTR) override { return WBEM_E_NOT_SUPPORTED; }
  STDMETHODIMP BeginMethodEnumeration(LONG) override { return WBEM_E_NOT_SUPPORTED; }
  STDMETHODIMP NextMethod(LONG, BSTR*, IWbemClassObject**, IWbemClassObject**) override {
    return WBEM_E_NOT_SUPPORTED;
  }
  STDMETHODIMP EndMethodEnumeration() override { return WBEM_E_NOT_SUPPORTED; }

  STDMETHODIMP GetMethodQualifierSet(LPCWSTR wszMethod, IWbemQualifierSet** ppQualSet) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszMethod || !ppQualSet) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    const MethodDef* method = m_object->cls->FindMethod(wszMethod);
    if (!method) return WBEM_E_NOT_FOUND;
    *ppQualSet = NewQualifierSet(method->qualifiers, m_object->withAmended, !m_object->isClass);
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP GetMethodOrigin(LPCWSTR wszMethodName, BSTR* pstrClassName) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!wszMethodName || !pstrClassName) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    const MethodDef* method = m_object->cls->FindMethod(wszMethodName);
    if (!method) return WBEM_E_NOT_FOUND;
    *pstrClassName = SysAllocString(method->origin.c_str());
    return WBEM_S_NO_ERROR;
  }

 private:
  HRESULT Read(std::wstring_view name, VARIANT* pVal, CIMTYPE* pType, LONG* plFlavor) const {
    Value value;
    LONG flavor = WBEM_FLAVOR_ORIGIN_SYSTEM;
    if (auto system = SystemProperty(*m_object, name)) {
      value = std::move(*system);
    } else {
      auto index = m_object->cls->FindProperty(name);
      if (!index) return WBEM_E_NOT_FOUND;
      value = m_object->values[*index];
      value.type = m_object->cls->properties[*index].type;
      flavor = FlavorOf(*m_object, m_object->cls->properties[*index]);
    }
    if (pVal)
      if (HRESULT hr = ToVariant(value, pVal); FAILED(hr)) return hr;
    if (pType) *pType = value.type;
    if (plFlavor) *plFlavor = flavor;
    return WBEM_S_NO_ERROR;
  }

  ClassRef Definition() const {
    std::lock_guard guard(m_lock);
    return m_object->cls;
  }

  static HRESULT PropertyValue(const PropertyDef& p, VARIANT* pVal, CIMTYPE type, Value& value) {
    if (type != 0 && type != p.type) return WBEM_E_TYPE_MISMATCH;
    value = Value::Null(p.type);
    return pVal ? FromVariant(*pVal, p.type, p.refClass, value) : WBEM_S_NO_ERROR;
  }

  // A class object's new property takes the type it is given, else the value's own.
  static HRESULT NewPropertyValue(std::wstring_view name, VARIANT* pVal, CIMTYPE type, Value& value) {
    if (name.front() == L'_' || name.back() == L'_') return WBEM_E_INVALID_PARAMETER;
    bool hasValue = pVal && pVal->vt != VT_NULL && pVal->vt != VT_EMPTY;
    if (type == 0) {
      auto carried = hasValue ? CimTypeOfVariant(*pVal) : std::nullopt;
      if (!carried) return WBEM_E_INVALID_PARAMETER;
      type = *carried;
    }
    value = Value::Null(type);
    return pVal ? FromVariant(*pVal, type, {}, value) : WBEM_S_NO_ERROR;
  }

  void AddProperty(std::wstring_view name, Value value) {
    auto changed = std::make_shared<ClassDef>(*m_object->cls);
    changed->properties.push_back({std::wstring(name), value.type, {}, value, {}, changed->name});
    m_object->cls = changed;
    m_object->values.push_back(std::move(value));
  }

  IWbemClassObject* Signature(const ClassRef& parameters) const {
    if (!parameters) return nullptr;
    ObjectPtr signature = NewClassObject(parameters);
    signature->withAmended = m_object->withAmended;
    return WrapObject(std::move(signature));
  }

  mutable std::mutex m_lock;
  ObjectPtr m_object;
  NameEnumeration m_enumeration;
};

}  // namespace

IWbemClassObject* WrapObject(ObjectPtr object) { return new ClassObject(std::move(object)); }

ObjectPtr SnapshotOf(IUnknown* unknown) {
  auto* object = dynamic_cast<ClassObject*>(unknown);
  return object ? object->Snapshot() : nullptr;
}

const std::vector<std::wstring_view>& SystemPropertyNames() {
  static const std::vector<std::wstring_view> names = {
      L"__GENUS",     L"__CLASS",      L"__SUPERCLASS", L"__DYNASTY",   L"__RELPATH",
      L"__PROPERTY_COUNT", L"__DERIVATION", L"__SERVER", L"__NAMESPACE", L"__PATH",
  };
  return names;
}

std::optional<Value> SystemProperty(const Object& object, std::wstring_view name) {
  if (!IsSystemPropertyName(name)) return std::nullopt;
  const ClassDef& cls = *object.cls;
  auto str = [](const std::wstring& s) { return Value::Text(s); };
  if (text::EqualsNoCase(name, L"__GENUS"))
    return Value::Int(CIM_SINT32, object.isClass ? WBEM_GENUS_CLASS : WBEM_GENUS_INSTANCE);
  if (text::EqualsNoCase(name, L"__CLASS")) return str(cls.name);
  if (text::EqualsNoCase(name, L"__SUPERCLASS"))
    return cls.superclass.empty() ? Value::Null(CIM_STRING) : str(cls.superclass);
  if (text::EqualsNoCase(name, L"__DYNASTY")) return str(cls.derivation.empty() ? cls.name : cls.derivation.back());
  if (text::EqualsNoCase(name, L"__PROPERTY_COUNT"))
    return Value::Int(CIM_SINT32, static_cast<long long>(cls.properties.size()));
  if (text::EqualsNoCase(name, L"__DERIVATION"))
    return Value::Array(CIM_STRING, std::vector<Scalar>(cls.derivation.begin(), cls.derivation.end()));
  auto rel = object.RelPath();
  if (text::EqualsNoCase(name, L"__RELPATH")) return rel ? str(*rel) : Value::Null(CIM_STRING);
  bool located = !object.nspace.empty();
  if (text::EqualsNoCase(name, L"__SERVER")) return located ? str(ServerName()) : Value::Null(CIM_STRING);
  if (text::EqualsNoCase(name, L"__NAMESPACE")) return located ? str(object.nspace) : Value::Null(CIM_STRING);
  if (text::EqualsNoCase(name, L"__PATH")) {
    if (!located || !rel) return Value::Null(CIM_STRING);
    return str(L"\\\\" + ServerName() + L"\\" + object.nspace + L":" + *rel);
  }
  return std::nullopt;
}

}  // namespace winplat::wbem
