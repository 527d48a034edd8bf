// Import of .reg files into the tree and export of a subtree to a file.
#include "registry/reg_file.h"

#include <fstream>
#include <iterator>

namespace winplat::registry {
namespace {

// A path the parser accepted; new keys below a volatile key stay volatile.
KeyRef CreateFullPath(const std::wstring& path) {
  std::optional<FullPath> full = ParseFullPath(path);
  KeyRef parent = DeepestExisting(full->root, full->components);
  bool created = false;
  return CreateKey(full->root, full->components, parent->isVolatile, &created);
}

KeyRef FindFullPath(std::wstring_view path) {
  std::optional<FullPath> full = ParseFullPath(path);
  return full ? FindKey(full->root, full->components) : nullptr;
}

void Apply(RegChange& change) {
  switch (change.kind) {
    case RegChange::Kind::CreateKey:
      CreateFullPath(change.keyPath);
      break;
    case RegChange::Kind::DeleteKey:
      if (KeyRef key = FindFullPath(change.keyPath)) DeleteSubtree(std::move(key));
      break;
    case RegChange::Kind::SetValue:
      CreateFullPath(change.keyPath)->SetValue(change.valueName, change.type, std::move(change.data));
      break;
    case RegChange::Kind::DeleteValue:
      if (KeyRef key = FindFullPath(change.keyPath)) key->RemoveValue(change.valueName);
      break;
  }
}

}  // namespace

RegResult ImportRegText(std::wstring_view text, std::string_view source) {
  RegParse parse = ParseRegText(text, source);
  if (!parse.result.ok) return parse.result;
  std::lock_guard guard(TreeLock());
  for (RegChange& change : parse.changes) Apply(change);
  return {};
}

RegResult ImportRegFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {false, path.string() + ": cannot open the file"};
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ImportRegText(DecodeRegBytes(bytes), path.string());
}

std::optional<std::wstring> ExportRegText(std::wstring_view keyPath, RegFormat format) {
  std::lock_guard guard(TreeLock());
  KeyRef key = FindFullPath(keyPath);
  if (!key) return std::nullopt;
  return WriteRegText(*key, format);
}

RegResult ExportRegFile(std::wstring_view keyPath, const std::filesystem::path& path, RegFormat format) {
  std::optional<std::wstring> text = ExportRegText(keyPath, format);
  if (!text) return {false, path.string() + ": no key " + text::WideToUtf8(keyPath) + " to export"};
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  std::string bytes = EncodeRegText(*text, format);
  if (!file || !file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    return {false, path.string() + ": cannot write the file"};
  return {};
}

}  // namespace winplat::registry
