#pragma once
// The loader's side of the built-in libraries.
#include <string>
#include <string_view>
#include <vector>

#include "loader/builtin.h"

namespace winplat::loader {

struct BuiltinModule {
  std::wstring path;  // full Windows path
  std::vector<BuiltinExport> exports;
  bool alwaysLoaded = false;
  BuiltinEntry entry = nullptr;
};

// The library registered at a full Windows path (case ignored), or null. Entries are
// never removed, so the pointer stays valid.
const BuiltinModule* FindBuiltin(std::wstring_view fullPath);
std::vector<const BuiltinModule*> AlwaysLoadedBuiltins();

}  // namespace winplat::loader
