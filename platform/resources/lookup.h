#pragma once
// Finding one resource of a loaded module, with the platform's choice of language.
#include <windows.h>

#include <memory>
#include <optional>

#include "resources/resource_set.h"

namespace winplat::resources {

struct FoundResource {
  std::shared_ptr<const ResourceSet> set;  // keeps the data alive while it is read
  const Resource* resource = nullptr;
};

// `language` as FindResourceExW takes it: a neutral language (LANG_NEUTRAL with any
// sublanguage) tries that language, then any neutral one, the thread's UI language
// (exact, then the same primary language), English (United States, then any
// English) and finally the first language present. Any other language is found
// exactly or as its primary language with SUBLANG_NEUTRAL. Errors are the platform's
// ERROR_RESOURCE_*_NOT_FOUND codes.
std::optional<FoundResource> FindModuleResource(HMODULE module, const ResourceKey& type, const ResourceKey& name,
                                                LANGID language, DWORD& error);
const Resource* ChooseLanguage(const std::vector<const Resource*>& languages, LANGID language);

}  // namespace winplat::resources
