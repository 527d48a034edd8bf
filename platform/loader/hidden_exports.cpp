#include "loader/hidden_exports.h"

#include <mutex>
#include <set>
#include <utility>

#include "base/text.h"
#include "base/world.h"
#include "loader/paths.h"

namespace winplat::loader {
namespace {

struct Hidden {
  std::mutex lock;
  std::set<std::pair<std::wstring, std::string>> exports;  // file name in upper case
};

Hidden& TheHidden() {
  static Hidden* hidden = new Hidden;  // lives for the whole process
  return *hidden;
}

const ResetHook resetHidden(ResetRank::Loader, [] {
  std::lock_guard guard(TheHidden().lock);
  TheHidden().exports.clear();
});

}  // namespace

void HideExport(std::wstring_view fileName, std::string_view exportName) {
  std::lock_guard guard(TheHidden().lock);
  TheHidden().exports.emplace(text::ToUpper(fileName), std::string(exportName));
}

bool IsHiddenExport(std::wstring_view modulePath, std::string_view exportName) {
  std::lock_guard guard(TheHidden().lock);
  if (TheHidden().exports.empty()) return false;
  return TheHidden().exports.contains({text::ToUpper(FileNameOf(modulePath)), std::string(exportName)});
}

}  // namespace winplat::loader
