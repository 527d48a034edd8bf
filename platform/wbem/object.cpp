// Classes, qualifiers and the objects made of them: lookups, copies, relative paths.
#include <algorithm>

#include "wbem/object_path.h"
#include "wbem/repository.h"

namespace winplat::wbem {

const Qualifier* Qualifiers::Find(std::wstring_view name) const {
  for (const Qualifier& q : list)
    if (text::EqualsNoCase(q.name, name)) return &q;
  return nullptr;
}

bool Qualifiers::IsSet(std::wstring_view name) const {
  const Qualifier* q = Find(name);
  if (!q) return false;
  const Scalar* item = q->value.Item();
  const bool* flag = item ? std::get_if<bool>(item) : nullptr;
  return !flag || *flag;
}

std::optional<size_t> ClassDef::FindProperty(std::wstring_view propertyName) const {
  for (size_t i = 0; i < properties.size(); ++i)
    if (text::EqualsNoCase(properties[i].name, propertyName)) return i;
  return std::nullopt;
}

const MethodDef* ClassDef::FindMethod(std::wstring_view methodName) const {
  for (const MethodDef& m : methods)
    if (text::EqualsNoCase(m.name, methodName)) return &m;
  return nullptr;
}

std::vector<size_t> ClassDef::KeyIndexes() const {
  std::vector<size_t> keys;
  for (size_t i = 0; i < properties.size(); ++i)
    if (properties[i].IsKey()) keys.push_back(i);
  return keys;
}

bool ClassDef::IsA(std::wstring_view className) const {
  if (text::EqualsNoCase(name, className)) return true;
  return std::any_of(derivation.begin(), derivation.end(),
                     [&](const std::wstring& base) { return text::EqualsNoCase(base, className); });
}

const Value* Object::Find(std::wstring_view propertyName) const {
  auto index = cls->FindProperty(propertyName);
  return index ? &values[*index] : nullptr;
}

Value* Object::Find(std::wstring_view propertyName) {
  auto index = cls->FindProperty(propertyName);
  return index ? &values[*index] : nullptr;
}

std::optional<std::wstring> Object::RelPath() const {
  if (isClass) return cls->name;
  ObjectPath path;
  path.className = cls->name;
  if (cls->IsSingleton()) {
    path.singleton = true;
    return FormatObjectPath(path);
  }
  std::vector<size_t> keys = cls->KeyIndexes();
  if (keys.empty()) return std::nullopt;
  std::sort(keys.begin(), keys.end(), [&](size_t a, size_t b) {
    return text::CompareNoCase(cls->properties[a].name, cls->properties[b].name) < 0;
  });
  for (size_t index : keys) {
    const Value& v = values[index];
    if (v.null || v.IsArray()) return std::nullopt;
    path.keys.push_back({cls->properties[index].name, v});
  }
  return FormatObjectPath(path);
}

ObjectPtr NewInstance(const ClassRef& cls, std::wstring nspace) {
  auto object = std::make_shared<Object>();
  object->cls = cls;
  object->nspace = std::move(nspace);
  for (const PropertyDef& p : cls->properties) object->values.push_back(p.defaultValue);
  return object;
}

ObjectPtr NewClassObject(const ClassRef& cls, std::wstring nspace) {
  ObjectPtr object = NewInstance(cls, std::move(nspace));
  object->isClass = true;
  return object;
}

ObjectPtr CopyObject(const Object& object) { return std::make_shared<Object>(object); }

void Rebind(Object& object, const ClassRef& cls) {
  std::vector<Value> values;
  for (const PropertyDef& p : cls->properties) {
    const Value* old = object.Find(p.name);
    values.push_back(old && old->type == p.type ? *old : p.defaultValue);
  }
  object.cls = cls;
  object.values = std::move(values);
}

bool SameObject(const Object& a, const Object& b) {
  if (a.isClass != b.isClass || !text::EqualsNoCase(a.ClassName(), b.ClassName())) return false;
  if (a.values.size() != b.values.size()) return false;
  for (size_t i = 0; i < a.values.size(); ++i) {
    const Value* other = b.Find(a.cls->properties[i].name);
    if (!other || !SameValue(a.values[i], *other)) return false;
  }
  return true;
}

}  // namespace winplat::wbem
