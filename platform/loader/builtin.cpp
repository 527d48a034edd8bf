#include "loader/builtin.h"

#include <map>
#include <mutex>

#include "base/text.h"
#include "files/sandbox.h"
#include "loader/builtin_registry.h"
#include "loader/module_table.h"

namespace winplat::loader {
namespace {

struct Registry {
  std::mutex lock;
  std::map<std::wstring, BuiltinModule, text::LessNoCase> modules;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

void RegisterBuiltinModule(std::wstring_view fileName, std::vector<BuiltinExport> exports, bool alwaysLoaded,
                           BuiltinEntry entry) {
  std::wstring path = fileName.find(L'\\') == std::wstring_view::npos
                          ? std::wstring(files::kSystemDirectory) + L"\\" + std::wstring(fileName)
                          : std::wstring(fileName);
  const BuiltinModule* registered = nullptr;
  {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    BuiltinModule& module = registry.modules[path];
    module.path = path;
    module.exports = std::move(exports);
    module.alwaysLoaded = alwaysLoaded;
    module.entry = entry;
    registered = &module;
  }
  if (alwaysLoaded) MapAlwaysLoaded(*registered);
}

const BuiltinModule* FindBuiltin(std::wstring_view fullPath) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  auto it = registry.modules.find(fullPath);
  return it == registry.modules.end() ? nullptr : &it->second;
}

std::vector<const BuiltinModule*> AlwaysLoadedBuiltins() {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  std::vector<const BuiltinModule*> result;
  for (const auto& [path, module] : registry.modules)
    if (module.alwaysLoaded) result.push_back(&module);
  return result;
}

}  // namespace winplat::loader
