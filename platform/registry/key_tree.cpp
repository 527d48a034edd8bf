#include "registry/key_tree.h"

#include <array>
#include <cstring>

#include "base/clock.h"
#include "base/world.h"

namespace winplat::registry {
namespace {

constexpr std::array<std::wstring_view, 5> kRootNames = {
    L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE", L"HKEY_USERS", L"HKEY_CURRENT_CONFIG"};
constexpr std::array<std::wstring_view, 5> kRootShortNames = {L"HKCR", L"HKCU", L"HKLM", L"HKU", L"HKCC"};

struct Tree {
  std::mutex lock;
  std::array<KeyRef, kRootNames.size()> roots;
};

KeyRef NewRoot(size_t index) {
  auto key = std::make_shared<Key>();
  key->name = std::wstring(kRootNames[index]);
  key->lastWrite = clock::UtcNow();
  return key;
}

void PlantRoots(Tree& tree) {
  for (size_t i = 0; i < tree.roots.size(); ++i) {
    if (tree.roots[i]) DeleteSubtree(tree.roots[i]);
    tree.roots[i] = NewRoot(i);
  }
}

Tree& TheTree() {
  static Tree* tree = [] {
    auto* t = new Tree;  // lives for the whole process
    PlantRoots(*t);
    return t;
  }();
  return *tree;
}

const ResetHook resetTree(ResetRank::Registry, [] {
  Tree& tree = TheTree();
  std::lock_guard guard(tree.lock);
  PlantRoots(tree);
});

void MarkDeleted(Key& key) {
  key.deleted = true;
  key.parent = nullptr;
  for (auto& [name, child] : key.subKeys) MarkDeleted(*child);
}

}  // namespace

const Value* Key::FindValue(std::wstring_view valueName) const {
  for (const Value& value : values)
    if (text::EqualsNoCase(value.name, valueName)) return &value;
  return nullptr;
}

void Key::SetValue(std::wstring_view valueName, DWORD type, std::vector<BYTE> data) {
  Touch();
  for (Value& value : values) {
    if (text::EqualsNoCase(value.name, valueName)) {
      value.type = type;
      value.data = std::move(data);
      return;
    }
  }
  values.push_back({std::wstring(valueName), type, std::move(data)});
}

bool Key::RemoveValue(std::wstring_view valueName) {
  auto removed = std::erase_if(values, [&](const Value& value) { return text::EqualsNoCase(value.name, valueName); });
  if (removed) Touch();
  return removed != 0;
}

KeyRef Key::FindSubKey(std::wstring_view subKeyName) const {
  auto it = subKeys.find(subKeyName);
  return it == subKeys.end() ? nullptr : it->second;
}

KeyRef Key::AddSubKey(std::wstring_view subKeyName, bool makeVolatile) {
  auto child = std::make_shared<Key>();
  child->name = std::wstring(subKeyName);
  child->parent = this;
  child->isVolatile = makeVolatile;
  child->Touch();
  subKeys.emplace(child->name, child);
  Touch();
  return child;
}

void Key::Touch() { lastWrite = clock::UtcNow(); }

std::mutex& TreeLock() { return TheTree().lock; }

KeyRef RootKey(Root root) { return TheTree().roots[static_cast<size_t>(root)]; }

std::wstring_view RootName(Root root) { return kRootNames[static_cast<size_t>(root)]; }

std::optional<Root> RootFromName(std::wstring_view name) {
  for (size_t i = 0; i < kRootNames.size(); ++i)
    if (text::EqualsNoCase(name, kRootNames[i]) || text::EqualsNoCase(name, kRootShortNames[i]))
      return static_cast<Root>(i);
  return std::nullopt;
}

std::optional<std::vector<std::wstring_view>> SplitKeyPath(std::wstring_view path) {
  if (!path.empty() && path.front() == L'\\') return std::nullopt;
  std::vector<std::wstring_view> components;
  while (!path.empty()) {
    size_t cut = path.find(L'\\');
    std::wstring_view part = path.substr(0, cut);
    if (!part.empty()) components.push_back(part);
    if (cut == std::wstring_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return components;
}

size_t DepthOf(const Key& key) {
  size_t depth = 0;
  for (const Key* k = key.parent; k; k = k->parent) ++depth;
  return depth;
}

bool WithinKeyLimits(const Key& below, const std::vector<std::wstring_view>& components) {
  for (std::wstring_view component : components)
    if (component.size() > kMaxKeyNameLength) return false;
  return DepthOf(below) + components.size() <= kMaxKeyDepth;
}

KeyRef DeepestExisting(const KeyRef& from, const std::vector<std::wstring_view>& components, size_t* found) {
  KeyRef key = from;
  size_t depth = 0;
  for (; depth < components.size(); ++depth) {
    KeyRef next = key->FindSubKey(components[depth]);
    if (!next) break;
    key = std::move(next);
  }
  if (found) *found = depth;
  return key;
}

KeyRef FindKey(const KeyRef& from, const std::vector<std::wstring_view>& components) {
  size_t found = 0;
  KeyRef key = DeepestExisting(from, components, &found);
  return found == components.size() ? key : nullptr;
}

KeyRef CreateKey(const KeyRef& from, const std::vector<std::wstring_view>& components, bool makeVolatile,
                 bool* created) {
  size_t found = 0;
  KeyRef key = DeepestExisting(from, components, &found);
  *created = found < components.size();
  for (size_t i = found; i < components.size(); ++i) key = key->AddSubKey(components[i], makeVolatile);
  return key;
}

void DeleteSubtree(KeyRef key) {
  if (Key* parent = key->parent) {
    parent->subKeys.erase(key->name);
    parent->Touch();
  }
  MarkDeleted(*key);
}

std::optional<FullPath> ParseFullPath(std::wstring_view path) {
  std::wstring_view rootName = path.substr(0, path.find(L'\\'));
  std::optional<Root> root = RootFromName(rootName);
  if (!root) return std::nullopt;
  auto components = SplitKeyPath(path.substr(rootName.size() < path.size() ? rootName.size() + 1 : path.size()));
  if (!components) return std::nullopt;
  return FullPath{RootKey(*root), std::move(*components)};
}

std::wstring FullPathOf(const Key& key) {
  std::wstring path = key.name;
  for (const Key* k = key.parent; k; k = k->parent) path = k->name + L"\\" + path;
  return path;
}

std::vector<BYTE> TextBytes(std::wstring_view text) {
  std::vector<BYTE> data(text.size() * sizeof(wchar_t));
  if (!data.empty()) std::memcpy(data.data(), text.data(), data.size());
  return data;
}

std::wstring BytesText(const std::vector<BYTE>& data) {
  std::wstring text((data.size() + sizeof(wchar_t) - 1) / sizeof(wchar_t), L'\0');
  if (!data.empty()) std::memcpy(text.data(), data.data(), data.size());
  return text;
}

}  // namespace winplat::registry
