#pragma once
// Reading and making the CIM values the provider works with.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wbem/repository.h"

namespace winplat::provider {

// The value's first item as a number (integers and Booleans); none when null or a text.
std::optional<long long> NumberOf(const wbem::Value* value);
std::optional<std::wstring> TextOf(const wbem::Value* value);
// Every text item of a value, in order; empty when null.
std::vector<std::wstring> TextsOf(const wbem::Value* value);
bool FlagOf(const wbem::Value* value);  // TRUE, or a number other than 0

std::optional<long long> NumberProperty(const wbem::Object& object, std::wstring_view name);
std::wstring TextProperty(const wbem::Object& object, std::wstring_view name);

std::wstring Decimal(long long number);

// A value of the property's own type from one item or a list of them.
wbem::Value TypedValue(const wbem::PropertyDef& property, std::vector<wbem::Scalar> items);
// The object with one property changed; false when the class has no such property.
bool SetProperty(wbem::Object& object, std::wstring_view name, std::vector<wbem::Scalar> items);

// Stored instances of a class and its derived ones whose property has this text.
std::vector<wbem::ObjectRef> InstancesWhere(const wbem::Namespace& ns, std::wstring_view className,
                                            std::wstring_view property, std::wstring_view text);
wbem::ObjectRef InstanceAt(const wbem::Namespace& ns, std::wstring_view pathText);

}  // namespace winplat::provider
