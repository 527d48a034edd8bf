#include "resources/lookup.h"

#include "loader/module_table.h"

namespace winplat::resources {
namespace {

constexpr LANGID kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

template <class Match>
const Resource* First(const std::vector<const Resource*>& languages, Match match) {
  for (const Resource* resource : languages)
    if (match(resource->language)) return resource;
  return nullptr;
}

const Resource* Exactly(const std::vector<const Resource*>& languages, LANGID language) {
  return First(languages, [&](LANGID candidate) { return candidate == language; });
}

const Resource* SamePrimary(const std::vector<const Resource*>& languages, LANGID language) {
  return First(languages, [&](LANGID candidate) { return PRIMARYLANGID(candidate) == PRIMARYLANGID(language); });
}

}  // namespace

const Resource* ChooseLanguage(const std::vector<const Resource*>& languages, LANGID language) {
  if (const Resource* exact = Exactly(languages, language)) return exact;
  if (PRIMARYLANGID(language) != LANG_NEUTRAL)
    return Exactly(languages, MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL));
  LANGID ui = GetThreadUILanguage();
  for (const Resource* candidate :
       {SamePrimary(languages, LANG_NEUTRAL), Exactly(languages, ui), SamePrimary(languages, ui),
        Exactly(languages, kEnglishUs), SamePrimary(languages, kEnglishUs)})
    if (candidate) return candidate;
  return languages.empty() ? nullptr : languages.front();
}

std::optional<FoundResource> FindModuleResource(HMODULE module, const ResourceKey& type, const ResourceKey& name,
                                                LANGID language, DWORD& error) {
  auto set = loader::ModuleResources(module);
  if (!set || set->Empty()) {
    error = ERROR_RESOURCE_DATA_NOT_FOUND;
    return std::nullopt;
  }
  const auto* languages = set->Languages(type, name);
  if (!languages) {
    error = set->HasType(type) ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
    return std::nullopt;
  }
  const Resource* chosen = ChooseLanguage(*languages, language);
  if (!chosen) {
    error = ERROR_RESOURCE_LANG_NOT_FOUND;
    return std::nullopt;
  }
  return FoundResource{std::move(set), chosen};
}

}  // namespace winplat::resources
