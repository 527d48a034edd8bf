#pragma once
// IWbemClassObject over one object of its own: a class, an instance, a method's
// parameters or an embedded object. Each interface holds a copy; what a caller changes
// reaches the repository only through IWbemServices.
#include <wbemcli.h>

#include "wbem/repository.h"

namespace winplat::wbem {

// A new class object over the object, with one reference for the caller.
IWbemClassObject* WrapObject(ObjectPtr object);

// A copy of what a class object of ours holds now; null for any other object.
ObjectPtr SnapshotOf(IUnknown* unknown);

// Names that begin with two underscores belong to the system.
inline bool IsSystemPropertyName(std::wstring_view name) { return name.size() > 2 && name.substr(0, 2) == L"__"; }

// The system properties every object shows, in the platform's order.
const std::vector<std::wstring_view>& SystemPropertyNames();
// A system property's value; none when the name is not one.
std::optional<Value> SystemProperty(const Object& object, std::wstring_view name);

}  // namespace winplat::wbem
