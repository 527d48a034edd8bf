#pragma once
// Objects and the whole repository as MOF text that the loader reads back to the same
// classes and instances.
#include <string>

#include "wbem/repository.h"

namespace winplat::wbem {

// A class declaration or an `instance of` block, as GetObjectText gives it.
std::wstring MofObjectText(const Object& object);

// Every namespace that holds classes: its #pragma namespace, its classes in definition
// order with what each declares itself, then its stored instances.
std::wstring MofRepositoryText();

}  // namespace winplat::wbem
