#include "wbem/wql_eval.h"

#include <cwchar>
#include <map>

#include "wbem/class_object.h"
#include "wbem/object_path.h"
#include "wbem/wql_parser.h"

namespace winplat::wbem {
namespace {

std::optional<CIMTYPE> PropertyType(const ClassDef& cls, std::wstring_view name) {
  if (IsSystemPropertyName(name)) {
    for (std::wstring_view system : SystemPropertyNames()) {
      if (!text::EqualsNoCase(system, name)) continue;
      if (system == L"__GENUS" || system == L"__PROPERTY_COUNT") return CIM_SINT32;
      if (system == L"__DERIVATION") return CIM_STRING | CIM_FLAG_ARRAY;
      return CIM_STRING;
    }
    return std::nullopt;
  }
  auto index = cls.FindProperty(name);
  if (!index) return std::nullopt;
  return cls.properties[*index].type;
}

bool Comparable(CIMTYPE type, const Value& literal) {
  if (type & CIM_FLAG_ARRAY || type == CIM_OBJECT) return false;
  const Scalar& item = literal.items.front();
  if (IsTextType(type)) return std::holds_alternative<std::wstring>(item);
  if (type == CIM_BOOLEAN) return std::holds_alternative<bool>(item) || std::holds_alternative<long long>(item);
  if (type == CIM_REAL32 || type == CIM_REAL64)
    return std::holds_alternative<double>(item) || std::holds_alternative<long long>(item);
  if (IsIntegerType(type)) {
    if (const auto* textValue = std::get_if<std::wstring>(&item)) return ParseInteger(*textValue, type).has_value();
    return !std::holds_alternative<bool>(item);
  }
  return false;
}

// Why the condition cannot be run against the class; empty when it can.
std::wstring Problem(const WqlCondition& c, const ClassDef& cls) {
  switch (c.kind) {
    case WqlCondition::Kind::And:
    case WqlCondition::Kind::Or:
    case WqlCondition::Kind::Not:
      for (const auto& operand : c.operands)
        if (auto problem = Problem(*operand, cls); !problem.empty()) return problem;
      return {};
    case WqlCondition::Kind::IsNull:
    case WqlCondition::Kind::IsNotNull:
    case WqlCondition::Kind::Compare: {
      auto type = PropertyType(cls, c.property);
      if (!type) return c.property + L" is not a property of " + cls.name;
      if (c.kind == WqlCondition::Kind::Compare && !Comparable(*type, c.literal))
        return c.property + L" cannot be compared with a constant of that kind";
      return {};
    }
  }
  return {};
}

int Sign(long double difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

__int128 Wide(CIMTYPE type, long long number) {
  if (type == CIM_UINT64) return static_cast<__int128>(static_cast<unsigned long long>(number));
  return static_cast<__int128>(NormalizeInteger(type, number));
}

// The order of the property's item against the literal, for a literal Comparable() took.
int Order(CIMTYPE type, const Scalar& item, const Value& literalValue) {
  const Scalar& literal = literalValue.items.front();
  if (IsTextType(type)) return text::CompareNoCase(std::get<std::wstring>(item), std::get<std::wstring>(literal));
  if (const auto* real = std::get_if<double>(&literal)) {
    long double mine = std::holds_alternative<double>(item)
                           ? std::get<double>(item)
                           : static_cast<long double>(NormalizeInteger(type, std::get<long long>(item)));
    return Sign(mine - *real);
  }
  __int128 wanted = 0;
  if (const auto* textValue = std::get_if<std::wstring>(&literal)) {
    long long number = ParseInteger(*textValue, type).value_or(0);
    wanted = type == CIM_UINT64 ? Wide(CIM_UINT64, number) : number;
  } else if (const auto* flag = std::get_if<bool>(&literal)) {
    wanted = *flag ? 1 : 0;
  } else {
    wanted = Wide(literalValue.type, std::get<long long>(literal));
  }
  if (const auto* real = std::get_if<double>(&item)) return Sign(*real - static_cast<long double>(wanted));
  __int128 mine = std::holds_alternative<bool>(item) ? (std::get<bool>(item) ? 1 : 0)
                                                     : Wide(type, std::get<long long>(item));
  return mine < wanted ? -1 : mine > wanted ? 1 : 0;
}

bool Holds(int order, const std::wstring& op) {
  if (op == L"=") return order == 0;
  if (op == L"<>") return order != 0;
  if (op == L"<") return order < 0;
  if (op == L">") return order > 0;
  if (op == L"<=") return order <= 0;
  return order >= 0;
}

Value PropertyValue(const Object& instance, const std::wstring& name) {
  if (auto system = SystemProperty(instance, name)) return *system;
  const Value* value = instance.Find(name);
  return value ? *value : Value::Null(CIM_EMPTY);
}

bool Matches(const WqlCondition& c, const Object& instance) {
  switch (c.kind) {
    case WqlCondition::Kind::And:
      for (const auto& operand : c.operands)
        if (!Matches(*operand, instance)) return false;
      return true;
    case WqlCondition::Kind::Or:
      for (const auto& operand : c.operands)
        if (Matches(*operand, instance)) return true;
      return false;
    case WqlCondition::Kind::Not: return !Matches(*c.operands.front(), instance);
    case WqlCondition::Kind::IsNull: return PropertyValue(instance, c.property).null;
    case WqlCondition::Kind::IsNotNull: return !PropertyValue(instance, c.property).null;
    case WqlCondition::Kind::Compare: {
      Value value = PropertyValue(instance, c.property);
      const Scalar* item = value.Item();
      if (!item) return false;
      auto type = PropertyType(*instance.cls, c.property);
      return Holds(Order(*type, *item, c.literal), c.op);
    }
  }
  return false;
}

// The class as a projection shows it: the selected properties only, and keys only when
// all of them are selected (else the objects have no path).
ClassRef Projected(const ClassDef& cls, const std::vector<std::wstring>& selected) {
  auto projected = std::make_shared<ClassDef>(cls);
  projected->properties.clear();
  bool allKeys = true;
  for (const PropertyDef& p : cls.properties) {
    bool chosen = false;
    for (const std::wstring& name : selected) chosen = chosen || text::EqualsNoCase(name, p.name);
    if (chosen)
      projected->properties.push_back(p);
    else if (p.IsKey())
      allKeys = false;
  }
  if (!allKeys)
    for (PropertyDef& p : projected->properties) std::erase_if(p.qualifiers.list, [](const Qualifier& q) {
        return text::EqualsNoCase(q.name, L"key");
      });
  return projected;
}

HRESULT RunSelect(Namespace& ns, const CallContext& call, const WqlSelect& query, std::vector<ObjectRef>& out,
                  std::wstring& problem) {
  ClassRef cls = ns.FindClass(query.className);
  if (!cls) {
    problem = query.className + L" is not a class of namespace " + ns.Name();
    return WBEM_E_INVALID_CLASS;
  }
  for (const std::wstring& name : query.properties) {
    if (PropertyType(*cls, name)) continue;
    problem = name + L" is not a property of " + cls->name;
    return WBEM_E_INVALID_QUERY;
  }
  if (query.where) problem = Problem(*query.where, *cls);
  if (!problem.empty()) return WBEM_E_INVALID_QUERY;
  std::vector<ObjectRef> instances;
  if (HRESULT hr = ns.Handler().GetInstances(ns, call, *cls, true, instances); FAILED(hr)) return hr;
  std::map<const ClassDef*, ClassRef> projections;
  for (const ObjectRef& instance : instances) {
    if (query.where && !Matches(*query.where, *instance)) continue;
    if (query.properties.empty()) {
      out.push_back(instance);
      continue;
    }
    ClassRef& projection = projections[instance->cls.get()];
    if (!projection) projection = Projected(*instance->cls, query.properties);
    ObjectPtr shown = CopyObject(*instance);
    Rebind(*shown, projection);
    out.push_back(shown);
  }
  return WBEM_S_NO_ERROR;
}

class Associations {
 public:
  Associations(Namespace& ns, const CallContext& call, const WqlAssociation& query)
      : m_ns(ns), m_call(call), m_query(query) {}

  HRESULT Run(std::vector<ObjectRef>& out) {
    auto path = ParseObjectPath(m_query.objectPath);
    if (!path) return WBEM_E_INVALID_OBJECT_PATH;
    if (path->IsClass()) return WBEM_E_NOT_SUPPORTED;
    if (HRESULT hr = m_ns.Handler().GetInstance(m_ns, m_call, *path, m_source); FAILED(hr)) return hr;
    auto sourcePath = m_source->RelPath();
    if (!sourcePath) return WBEM_E_NOT_FOUND;
    for (const ClassRef& cls : m_ns.Classes()) {
      if (!cls->IsAssociation() || !FilterClass(*cls)) continue;
      std::vector<ObjectRef> links;
      if (HRESULT hr = m_ns.Handler().GetInstances(m_ns, m_call, *cls, false, links); FAILED(hr)) return hr;
      for (const ObjectRef& link : links)
        if (HRESULT hr = Visit(link); FAILED(hr)) return hr;
    }
    for (const ObjectRef& found : m_found) out.push_back(Shown(found));
    return WBEM_S_NO_ERROR;
  }

 private:
  bool FilterClass(const ClassDef& cls) const {
    const std::wstring& wanted = m_query.references ? m_query.resultClass : m_query.assocClass;
    return wanted.empty() || cls.IsA(wanted);
  }

  std::optional<ObjectPath> Reference(const Object& link, size_t index) const {
    const PropertyDef& p = link.cls->properties[index];
    if (p.type != CIM_REFERENCE) return std::nullopt;
    const Scalar* item = link.values[index].Item();
    return item ? ParseObjectPath(std::get<std::wstring>(*item)) : std::nullopt;
  }

  HRESULT Visit(const ObjectRef& link) {
    std::optional<size_t> role;
    for (size_t i = 0; i < link->cls->properties.size() && !role; ++i) {
      if (!m_query.role.empty() && !text::EqualsNoCase(link->cls->properties[i].name, m_query.role)) continue;
      auto target = Reference(*link, i);
      if (target && PathNamesInstance(*target, *m_source)) role = i;
    }
    if (!role) return WBEM_S_NO_ERROR;
    if (m_query.references) {
      Add(link);
      return WBEM_S_NO_ERROR;
    }
    for (size_t i = 0; i < link->cls->properties.size(); ++i) {
      if (i == *role) continue;
      if (!m_query.resultRole.empty() && !text::EqualsNoCase(link->cls->properties[i].name, m_query.resultRole))
        continue;
      auto target = Reference(*link, i);
      if (!target) continue;
      ObjectRef endpoint;
      HRESULT hr = m_ns.Handler().GetInstance(m_ns, m_call, *target, endpoint);
      if (hr == WBEM_E_NOT_FOUND || hr == WBEM_E_INVALID_CLASS) continue;
      if (FAILED(hr)) return hr;
      if (m_query.resultClass.empty() || endpoint->cls->IsA(m_query.resultClass)) Add(endpoint);
    }
    return WBEM_S_NO_ERROR;
  }

  void Add(const ObjectRef& object) {
    for (const ObjectRef& found : m_found)
      if (found->RelPath() == object->RelPath() && text::EqualsNoCase(found->ClassName(), object->ClassName())) return;
    m_found.push_back(object);
  }

  ObjectRef Shown(const ObjectRef& object) const {
    if (m_query.classDefsOnly) return NewClassObject(object->cls, object->nspace);
    if (!m_query.keysOnly) return object;
    ObjectPtr keys = CopyObject(*object);
    for (size_t i = 0; i < keys->values.size(); ++i)
      if (!keys->cls->properties[i].IsKey()) keys->values[i] = Value::Null(keys->cls->properties[i].type);
    return keys;
  }

  Namespace& m_ns;
  const CallContext& m_call;
  const WqlAssociation& m_query;
  ObjectRef m_source;
  std::vector<ObjectRef> m_found;
};

}  // namespace

HRESULT ExecuteQuery(Namespace& ns, const CallContext& call, std::wstring_view queryText, std::vector<ObjectRef>& out,
                     std::wstring* problem) {
  std::wstring unused;
  std::wstring& why = problem ? *problem : unused;
  WqlError error;
  auto query = ParseWql(queryText, &error);
  if (!query) {
    why = error.description + (error.offset < queryText.size()
                                   ? L" (at character " + std::to_wstring(error.offset + 1) + L")"
                                   : std::wstring(L" (at the end of the query)"));
    return WBEM_E_INVALID_QUERY;
  }
  if (const auto* select = std::get_if<WqlSelect>(&*query)) return RunSelect(ns, call, *select, out, why);
  const auto& association = std::get<WqlAssociation>(*query);
  if (association.classDefsOnly) {
    // Class definitions come once each, whatever the number of their instances.
    std::vector<ObjectRef> all;
    if (HRESULT hr = Associations(ns, call, association).Run(all); FAILED(hr)) return hr;
    for (const ObjectRef& cls : all) {
      bool seen = false;
      for (const ObjectRef& shown : out) seen = seen || text::EqualsNoCase(shown->ClassName(), cls->ClassName());
      if (!seen) out.push_back(cls);
    }
    return WBEM_S_NO_ERROR;
  }
  return Associations(ns, call, association).Run(out);
}

std::wstring QueryClass(std::wstring_view queryText) {
  auto query = ParseWql(queryText);
  if (!query) return L"";
  if (const auto* select = std::get_if<WqlSelect>(&*query)) return select->className;
  return std::get<WqlAssociation>(*query).resultClass;
}

}  // namespace winplat::wbem
