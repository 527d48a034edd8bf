/*
 * Reads and changes keys below HKEY_LOCAL_MACHINE directly in the registry tree. Each operation
 * that touches the tree takes its lock, finds the key by path and copies out what it needs before
 * the lock is released. The typed readers build on ReadValue and work on its copy, so they need no
 * lock of their own. A missing key or value gives an empty result, not an error.
 */
#include "setupapi/registry_view.h"

#include <cstring>

#include "registry/key_handles.h"
#include "registry/key_tree.h"

namespace winplat::setupapi {
namespace {

namespace reg = winplat::registry;

// Caller holds reg::TreeLock().
reg::KeyRef FindMachineKey(std::wstring_view keyPath) {
  // A path that cannot be split is treated like a key that does not exist.
  auto components = reg::SplitKeyPath(keyPath);
  if (!components) return nullptr;
  return reg::FindKey(reg::RootKey(reg::Root::LocalMachine), *components);
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Strips every trailing null, since stored data may end in none, one or several; nulls inside the
// text stay.
std::wstring WithoutTerminators(std::wstring text) {
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

}  // namespace

bool KeyExists(std::wstring_view keyPath) {
  std::lock_guard guard(reg::TreeLock());
  return FindMachineKey(keyPath) != nullptr;
}

std::vector<std::wstring> SubKeyNames(std::wstring_view keyPath) {
  std::lock_guard guard(reg::TreeLock());
  std::vector<std::wstring> names;
  // Takes the name each child key carries itself rather than the map's key for it.
  if (reg::KeyRef key = FindMachineKey(keyPath))
    for (const auto& [name, child] : key->subKeys) names.push_back(child->name);
  return names;
}

std::optional<RegistryValue> ReadValue(std::wstring_view keyPath, std::wstring_view name) {
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key = FindMachineKey(keyPath);
  if (!key) return std::nullopt;
  const reg::Value* value = key->FindValue(name);
  if (!value) return std::nullopt;
  return RegistryValue{value->type, value->data};
}

std::optional<std::wstring> ReadText(std::wstring_view keyPath, std::wstring_view name) {
  std::optional<RegistryValue> value = ReadValue(keyPath, name);
  if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return std::nullopt;
  return WithoutTerminators(reg::BytesText(value->data));
}

std::optional<DWORD> ReadDword(std::wstring_view keyPath, std::wstring_view name) {
  std::optional<RegistryValue> value = ReadValue(keyPath, name);
  // Data of any length other than four bytes is refused, so the copy below stays within both
  // buffers.
  if (!value || value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) return std::nullopt;
  DWORD number = 0;
  std::memcpy(&number, value->data.data(), sizeof number);
  return number;
}

std::vector<std::wstring> ReadTexts(std::wstring_view keyPath, std::wstring_view name) {
  std::optional<RegistryValue> value = ReadValue(keyPath, name);
  std::vector<std::wstring> entries;
  if (!value || !IsText(value->type)) return entries;
  std::wstring text = reg::BytesText(value->data);
  // "A\0B\0\0" gives A from 0 to 1 and B from 2 to 3, then stops at 4, where an empty entry
  // begins. Text without a final null ends at its size instead.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(L'\0', start);
    if (end == std::wstring::npos) end = text.size();
    if (end == start) break;  // the empty entry that ends the list
    entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

void WriteDword(std::wstring_view keyPath, std::wstring_view name, DWORD value) {
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key = FindMachineKey(keyPath);
  // A missing key is not created; the write is dropped without notice.
  if (!key) return;
  std::vector<BYTE> data(sizeof value);
  std::memcpy(data.data(), &value, sizeof value);
  key->SetValue(name, REG_DWORD, std::move(data));
}

bool DeleteKeyTree(std::wstring_view keyPath) {
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key = FindMachineKey(keyPath);
  if (!key) return false;
  reg::DeleteSubtree(std::move(key));
  return true;
}

HKEY OpenKeyHandle(std::wstring_view keyPath, REGSAM desired) {
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key = FindMachineKey(keyPath);
  if (!key) return nullptr;
  // Done under the same lock as the lookup, so the key cannot leave the tree in between.
  return reg::InsertKeyHandle(std::move(key), reg::GrantedAccess(desired));
}

}  // namespace winplat::setupapi
