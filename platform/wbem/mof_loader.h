#pragma once
// A subset of the MOF language into the repository: #pragma namespace, comments,
// qualifiers with their values and flavors, classes with a superclass, typed
// properties and arrays with default values, references (Class ref Name), embedded
// objects (object, or a class name as the type), methods with [in] and [out]
// parameters, and `instance of Class [as $Alias] { ... };` with arrays, embedded
// `instance of` values (at most WBEM_MAX_OBJECT_NESTING deep) and references as
// object-path texts or as an alias given before. The system classes a provider registers
// with (__Win32Provider, __InstanceProviderRegistration, __MethodProviderRegistration,
// __Namespace and their bases) come into a namespace when a text names one; an
// __Namespace instance creates its child namespace. A text that fails to load leaves the
// repository as it was and names the source and the line.
#include <filesystem>
#include <string>
#include <string_view>

#include "wbem/repository.h"

namespace winplat::wbem {

struct MofResult {
  bool ok = true;
  std::string error;  // "source:line: message"
};

// The namespace a text starts in, as the MOF compiler's.
inline constexpr std::wstring_view kDefaultMofNamespace = L"root\\default";

MofResult LoadMofText(std::wstring_view textValue, std::string_view source);
// UTF-8 (with or without a byte-order mark) or UTF-16LE with its byte-order mark.
MofResult LoadMofFile(const std::filesystem::path& path);

// A value in MOF syntax for a property of the type ("5", "{\"a\", \"b\"}", "NULL",
// "instance of X { ... }"), embedded classes taken from the namespace.
MofResult ParseMofValue(Namespace& ns, const PropertyDef& property, std::wstring_view textValue, Value& out);

}  // namespace winplat::wbem
