#pragma once
// The repository: namespaces holding class definitions and stored instances, and the
// objects that IWbemClassObject shows (classes, instances, method parameters and
// embedded objects). Everything here expects the caller to hold RepositoryLock().
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "wbem/value.h"

namespace winplat::wbem {

struct Qualifier {
  std::wstring name;
  Value value;
  LONG flavor = WBEM_FLAVOR_FLAG_PROPAGATE_TO_DERIVED_CLASS;
};

struct Qualifiers {
  std::vector<Qualifier> list;

  const Qualifier* Find(std::wstring_view name) const;
  // A qualifier that is present and not FALSE: how "key", "in", "out", "Association" read.
  bool IsSet(std::wstring_view name) const;
};

struct PropertyDef {
  std::wstring name;
  CIMTYPE type = CIM_STRING;  // CIM_FLAG_ARRAY for arrays
  std::wstring refClass;      // the class a reference or an embedded object names, if any
  Value defaultValue;         // null unless the class gives one
  Qualifiers qualifiers;
  std::wstring origin;  // the class that declares it
  bool local = true;    // declared (or overridden) by the class that holds it

  bool IsKey() const { return qualifiers.IsSet(L"key"); }
};

struct ClassDef;
using ClassRef = std::shared_ptr<const ClassDef>;

struct MethodDef {
  std::wstring name;
  CIMTYPE returnType = CIM_EMPTY;  // CIM_EMPTY for void
  ClassRef in;                     // __PARAMETERS classes; null when there is no parameter that way
  ClassRef out;
  Qualifiers qualifiers;
  std::wstring origin;
  bool local = true;
};

struct ClassDef {
  std::wstring name;
  std::wstring superclass;               // empty for a root class
  std::vector<std::wstring> derivation;  // the superclass first, the root last
  Qualifiers qualifiers;
  std::vector<PropertyDef> properties;  // inherited ones first, in declaration order
  std::vector<MethodDef> methods;

  std::optional<size_t> FindProperty(std::wstring_view propertyName) const;
  const MethodDef* FindMethod(std::wstring_view methodName) const;
  std::vector<size_t> KeyIndexes() const;
  // The class itself or one it derives from.
  bool IsA(std::wstring_view className) const;
  bool IsAssociation() const { return qualifiers.IsSet(L"Association"); }
  bool IsSingleton() const { return qualifiers.IsSet(L"Singleton"); }
};

inline constexpr std::wstring_view kParametersClass = L"__PARAMETERS";

// One class, instance, parameter set or embedded object, with a value per property.
struct Object {
  bool isClass = false;
  ClassRef cls;
  std::vector<Value> values;  // one per cls->properties; a class object's are its defaults
  std::wstring nspace;        // where the object lives; empty for one without a home
  bool withAmended = true;    // amended qualifiers are shown

  const Value* Find(std::wstring_view propertyName) const;
  Value* Find(std::wstring_view propertyName);
  const std::wstring& ClassName() const { return cls->name; }
  // The relative path; none for an instance whose keys are not all set.
  std::optional<std::wstring> RelPath() const;
};

using ObjectPtr = std::shared_ptr<Object>;

// A new instance or class object with the class's default values.
ObjectPtr NewInstance(const ClassRef& cls, std::wstring nspace = {});
ObjectPtr NewClassObject(const ClassRef& cls, std::wstring nspace = {});
ObjectPtr CopyObject(const Object& object);
// The object with its values taken over by name into another definition of its class.
void Rebind(Object& object, const ClassRef& cls);
bool SameObject(const Object& a, const Object& b);

struct ObjectPath;
class Provider;

// Whether the path names the instance: its class or a base class, and its keys.
bool PathNamesInstance(const ObjectPath& path, const Object& instance);

class Namespace {
 public:
  explicit Namespace(std::wstring name) : m_name(std::move(name)) {}

  const std::wstring& Name() const { return m_name; }

  ClassRef FindClass(std::wstring_view className) const;
  // Adds or replaces a class; its superclass must be defined. Inherited properties and
  // methods are copied in front of its own. Instances of a replaced class take the new one.
  HRESULT DefineClass(ClassDef def);
  // The classes in definition order (a superclass before the classes derived from it).
  const std::vector<ClassRef>& Classes() const { return m_classes; }
  std::vector<ClassRef> ClassAndDerived(std::wstring_view className) const;

  // Stored instances, without the provider: of the class and, when deep, of derived ones.
  std::vector<ObjectRef> Instances(const ClassDef& cls, bool deep) const;
  const std::vector<ObjectPtr>& AllInstances() const { return m_instances; }
  ObjectRef FindInstance(const ObjectPath& path) const;
  // WBEM_FLAG_CREATE_ONLY, WBEM_FLAG_UPDATE_ONLY or create-or-update; a copy is stored.
  HRESULT StoreInstance(const Object& instance, LONG flags);
  HRESULT RemoveInstance(const ObjectPath& path);

  void SetProvider(std::shared_ptr<Provider> provider) { m_provider = std::move(provider); }
  // The namespace's provider, or the one that serves the store as it is.
  Provider& Handler() const;

 private:
  std::vector<ObjectPtr>::const_iterator Locate(const ObjectPath& path) const;

  std::wstring m_name;
  std::vector<ClassRef> m_classes;
  std::map<std::wstring, ClassRef, text::LessNoCase> m_byName;
  std::vector<ObjectPtr> m_instances;
  std::shared_ptr<Provider> m_provider;
};

std::recursive_mutex& RepositoryLock();

// Names without regard to case; "root\x" and "ROOT/X" are the same namespace.
Namespace* FindNamespace(std::wstring_view name);
// Creates the namespace and its parents as needed.
Namespace& CreateNamespace(std::wstring_view name);
std::vector<Namespace*> Namespaces();
void ClearRepository();

// The whole repository as it stands, to go back to when a load fails half-way.
using RepositoryCopy = std::map<std::wstring, Namespace, text::LessNoCase>;
RepositoryCopy CopyRepository();
void RestoreRepository(RepositoryCopy copy);

// The machine name objects carry in __SERVER and __PATH.
std::wstring ServerName();

}  // namespace winplat::wbem
