// Namespaces: class definitions with their inheritance resolved, and the store of
// instances found by class and keys.
#include "wbem/repository.h"

#include <algorithm>
#include <cwchar>

#include "system/profile.h"
#include "wbem/object_path.h"
#include "wbem/provider.h"

namespace winplat::wbem {
namespace {

struct RepositoryState {
  std::recursive_mutex lock;
  std::map<std::wstring, std::unique_ptr<Namespace>, text::LessNoCase> spaces;
};

RepositoryState& State() {
  static RepositoryState* state = new RepositoryState;  // lives for the whole process
  return *state;
}

std::wstring NormalizeNamespace(std::wstring_view name) {
  std::wstring result(name);
  std::replace(result.begin(), result.end(), L'/', L'\\');
  while (!result.empty() && result.front() == L'\\') result.erase(result.begin());
  while (!result.empty() && result.back() == L'\\') result.pop_back();
  return result;
}

Qualifiers Inherited(const Qualifiers& from) {
  Qualifiers result;
  for (const Qualifier& q : from.list)
    if (q.flavor & WBEM_FLAVOR_FLAG_PROPAGATE_TO_DERIVED_CLASS)
      result.list.push_back({q.name, q.value, q.flavor | WBEM_FLAVOR_ORIGIN_PROPAGATED});
  return result;
}

// The derived declaration's own qualifiers over the ones it inherits.
Qualifiers Merge(const Qualifiers& inherited, const Qualifiers& own) {
  Qualifiers result = inherited;
  for (const Qualifier& q : own.list) {
    auto same = std::find_if(result.list.begin(), result.list.end(),
                             [&](const Qualifier& r) { return text::EqualsNoCase(r.name, q.name); });
    if (same != result.list.end())
      *same = q;
    else
      result.list.push_back(q);
  }
  return result;
}

bool KeyMatches(const PropertyDef& property, const Value& stored, const Value& key) {
  const Scalar* have = stored.Item();
  const Scalar* want = key.Item();
  if (!have || !want) return false;
  CIMTYPE type = property.type;
  if (IsTextType(type)) {
    const auto* wanted = std::get_if<std::wstring>(want);
    if (!wanted) return false;
    const std::wstring& mine = std::get<std::wstring>(*have);
    if (type == CIM_REFERENCE) {
      auto a = ParseObjectPath(mine);
      auto b = ParseObjectPath(*wanted);
      if (a && b) return SamePathTarget(*a, *b);
    }
    return text::EqualsNoCase(mine, *wanted);
  }
  if (type == CIM_BOOLEAN) {
    bool mine = std::get<bool>(*have);
    if (const auto* flag = std::get_if<bool>(want)) return *flag == mine;
    if (const auto* number = std::get_if<long long>(want)) return (*number != 0) == mine;
    return false;
  }
  if (IsIntegerType(type)) {
    long long mine = std::get<long long>(*have);
    std::optional<long long> wanted;
    if (const auto* number = std::get_if<long long>(want))
      wanted = *number;
    else if (const auto* textValue = std::get_if<std::wstring>(want))
      wanted = ParseInteger(*textValue, type);
    return wanted && NormalizeInteger(type, mine) == NormalizeInteger(type, *wanted);
  }
  return false;
}

}  // namespace

bool PathNamesInstance(const ObjectPath& path, const Object& instance) {
  const ClassDef& cls = *instance.cls;
  if (!cls.IsA(path.className)) return false;
  if (path.singleton) return cls.IsSingleton();
  std::vector<size_t> keys = cls.KeyIndexes();
  if (keys.size() != path.keys.size()) return false;
  if (keys.size() == 1 && path.keys[0].name.empty())
    return KeyMatches(cls.properties[keys[0]], instance.values[keys[0]], path.keys[0].value);
  for (const PathKey& key : path.keys) {
    auto index = cls.FindProperty(key.name);
    if (!index || !cls.properties[*index].IsKey()) return false;
    if (!KeyMatches(cls.properties[*index], instance.values[*index], key.value)) return false;
  }
  return true;
}

namespace {

// The path of a stored instance's keys, for finding the one it replaces.
std::optional<ObjectPath> KeyPath(const Object& instance) {
  auto rel = instance.RelPath();
  if (!rel) return std::nullopt;
  return ParseObjectPath(*rel);
}

}  // namespace

ClassRef Namespace::FindClass(std::wstring_view className) const {
  auto it = m_byName.find(className);
  return it == m_byName.end() ? nullptr : it->second;
}

HRESULT Namespace::DefineClass(ClassDef def) {
  if (def.name.empty()) return WBEM_E_INVALID_CLASS;
  auto result = std::make_shared<ClassDef>();
  result->name = def.name;
  result->superclass = def.superclass;
  if (!def.superclass.empty()) {
    ClassRef super = FindClass(def.superclass);
    if (!super) return WBEM_E_INVALID_SUPERCLASS;
    result->superclass = super->name;
    result->derivation.push_back(super->name);
    result->derivation.insert(result->derivation.end(), super->derivation.begin(), super->derivation.end());
    result->qualifiers = Merge(Inherited(super->qualifiers), def.qualifiers);
    for (const PropertyDef& p : super->properties) {
      PropertyDef copy = p;
      copy.qualifiers = Inherited(p.qualifiers);
      copy.local = false;
      result->properties.push_back(std::move(copy));
    }
    for (const MethodDef& m : super->methods) {
      MethodDef copy = m;
      copy.qualifiers = Inherited(m.qualifiers);
      copy.local = false;
      result->methods.push_back(std::move(copy));
    }
  } else {
    result->qualifiers = def.qualifiers;
  }
  for (PropertyDef& p : def.properties) {
    p.origin = def.name;
    p.local = true;
    if (auto index = result->FindProperty(p.name)) {
      PropertyDef& inherited = result->properties[*index];
      if (inherited.type != p.type) return WBEM_E_TYPE_MISMATCH;
      p.origin = inherited.origin;
      p.qualifiers = Merge(inherited.qualifiers, p.qualifiers);
      if (p.defaultValue.null) p.defaultValue = inherited.defaultValue;
      inherited = std::move(p);
    } else {
      result->properties.push_back(std::move(p));
    }
  }
  for (MethodDef& m : def.methods) {
    m.origin = def.name;
    m.local = true;
    auto same = std::find_if(result->methods.begin(), result->methods.end(),
                             [&](const MethodDef& r) { return text::EqualsNoCase(r.name, m.name); });
    if (same != result->methods.end()) {
      m.origin = same->origin;
      m.qualifiers = Merge(same->qualifiers, m.qualifiers);
      *same = std::move(m);
    } else {
      result->methods.push_back(std::move(m));
    }
  }
  ClassRef defined = result;
  auto it = m_byName.find(defined->name);
  if (it == m_byName.end()) {
    m_classes.push_back(defined);
    m_byName.emplace(defined->name, defined);
    return WBEM_S_NO_ERROR;
  }
  std::replace(m_classes.begin(), m_classes.end(), it->second, defined);
  it->second = defined;
  // Stored objects are shared with enumerators and never change once stored.
  for (ObjectPtr& instance : m_instances) {
    if (!text::EqualsNoCase(instance->ClassName(), defined->name)) continue;
    ObjectPtr rebound = CopyObject(*instance);
    Rebind(*rebound, defined);
    instance = rebound;
  }
  return WBEM_S_NO_ERROR;
}

std::vector<ClassRef> Namespace::ClassAndDerived(std::wstring_view className) const {
  std::vector<ClassRef> result;
  for (const ClassRef& cls : m_classes)
    if (cls->IsA(className)) result.push_back(cls);
  return result;
}

std::vector<ObjectRef> Namespace::Instances(const ClassDef& cls, bool deep) const {
  std::vector<ObjectRef> result;
  for (const ObjectPtr& instance : m_instances) {
    bool member = deep ? instance->cls->IsA(cls.name) : text::EqualsNoCase(instance->ClassName(), cls.name);
    if (member) result.push_back(instance);
  }
  return result;
}

std::vector<ObjectPtr>::const_iterator Namespace::Locate(const ObjectPath& path) const {
  return std::find_if(m_instances.begin(), m_instances.end(),
                      [&](const ObjectPtr& instance) { return PathNamesInstance(path, *instance); });
}

ObjectRef Namespace::FindInstance(const ObjectPath& path) const {
  auto it = Locate(path);
  return it == m_instances.end() ? nullptr : *it;
}

HRESULT Namespace::StoreInstance(const Object& instance, LONG flags) {
  if (instance.isClass) return WBEM_E_INVALID_OPERATION;
  ClassRef cls = FindClass(instance.ClassName());
  if (!cls) return WBEM_E_INVALID_CLASS;
  ObjectPtr copy = CopyObject(instance);
  if (copy->cls != cls) Rebind(*copy, cls);
  copy->nspace = m_name;
  copy->withAmended = true;
  for (size_t index : cls->KeyIndexes())
    if (copy->values[index].null) return WBEM_E_ILLEGAL_NULL;
  auto path = KeyPath(*copy);
  if (!path) return WBEM_E_INVALID_OBJECT;
  auto existing = Locate(*path);
  bool exists = existing != m_instances.end();
  if (exists && (flags & WBEM_FLAG_CREATE_ONLY)) return WBEM_E_ALREADY_EXISTS;
  if (!exists && (flags & WBEM_FLAG_UPDATE_ONLY)) return WBEM_E_NOT_FOUND;
  if (exists)
    m_instances[static_cast<size_t>(existing - m_instances.begin())] = copy;
  else
    m_instances.push_back(copy);
  return WBEM_S_NO_ERROR;
}

HRESULT Namespace::RemoveInstance(const ObjectPath& path) {
  auto it = Locate(path);
  if (it == m_instances.end()) return WBEM_E_NOT_FOUND;
  m_instances.erase(it);
  return WBEM_S_NO_ERROR;
}

Provider& Namespace::Handler() const {
  static Provider store;
  return m_provider ? *m_provider : store;
}

std::recursive_mutex& RepositoryLock() { return State().lock; }

Namespace* FindNamespace(std::wstring_view name) {
  auto& spaces = State().spaces;
  auto it = spaces.find(NormalizeNamespace(name));
  return it == spaces.end() ? nullptr : it->second.get();
}

Namespace& CreateNamespace(std::wstring_view name) {
  std::wstring full = NormalizeNamespace(name);
  if (full.empty()) full = L"ROOT";
  auto& spaces = State().spaces;
  Namespace* made = nullptr;
  for (size_t end = 0; end != std::wstring::npos;) {
    end = full.find(L'\\', end + 1);
    std::wstring prefix = full.substr(0, end);
    auto it = spaces.find(prefix);
    if (it == spaces.end()) it = spaces.emplace(prefix, std::make_unique<Namespace>(prefix)).first;
    made = it->second.get();
  }
  return *made;
}

std::vector<Namespace*> Namespaces() {
  std::vector<Namespace*> result;
  for (auto& [name, space] : State().spaces) result.push_back(space.get());
  return result;
}

void ClearRepository() {
  std::lock_guard guard(RepositoryLock());
  State().spaces.clear();
}

RepositoryCopy CopyRepository() {
  RepositoryCopy copy;
  for (auto& [name, space] : State().spaces) copy.emplace(name, *space);
  return copy;
}

void RestoreRepository(RepositoryCopy copy) {
  auto& spaces = State().spaces;
  spaces.clear();
  for (auto& [name, space] : copy) spaces.emplace(name, std::make_unique<Namespace>(std::move(space)));
}

std::wstring ServerName() { return system::LockedProfile()->netbiosName; }

}  // namespace winplat::wbem
