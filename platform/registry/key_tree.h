#pragma once
// The registry's keys and values in memory. Every function here expects the
// caller to hold the area's lock (TreeLock()).
#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace winplat::registry {

struct Value {
  std::wstring name;  // empty for the key's default value
  DWORD type = REG_NONE;
  std::vector<BYTE> data;  // exactly as written, terminators included or not
};

struct Key;
using KeyRef = std::shared_ptr<Key>;

struct Key {
  std::wstring name;
  // Null for a root and for a deleted key; handles keep deleted keys alive.
  Key* parent = nullptr;
  std::map<std::wstring, KeyRef, text::LessNoCase> subKeys;
  std::vector<Value> values;  // in the order they were first written
  bool isVolatile = false;
  bool deleted = false;
  int64_t lastWrite = 0;  // FILETIME units

  const Value* FindValue(std::wstring_view valueName) const;
  void SetValue(std::wstring_view valueName, DWORD type, std::vector<BYTE> data);
  bool RemoveValue(std::wstring_view valueName);
  KeyRef FindSubKey(std::wstring_view subKeyName) const;
  KeyRef AddSubKey(std::wstring_view subKeyName, bool makeVolatile);
  void Touch();
};

std::mutex& TreeLock();

// The roots the stand-in models, in the order of their predefined handles.
enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

KeyRef RootKey(Root root);
std::wstring_view RootName(Root root);
// Accepts the full names ("HKEY_LOCAL_MACHINE") and the usual short ones ("HKLM").
std::optional<Root> RootFromName(std::wstring_view name);

// The components of a relative key path; null when the path starts with a
// backslash, which the platform rejects. Empty components elsewhere are skipped.
std::optional<std::vector<std::wstring_view>> SplitKeyPath(std::wstring_view path);

// The platform's limits: a key's name holds at most 255 characters, and the tree goes at
// most 512 levels below its root, so no walk of it recurses deeper than that.
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxKeyDepth = 512;

// How many levels below its root the key is.
size_t DepthOf(const Key& key);
// Whether the components may be created below the key without passing those limits.
bool WithinKeyLimits(const Key& below, const std::vector<std::wstring_view>& components);

// The deepest key along the path that exists, and how many components it took.
KeyRef DeepestExisting(const KeyRef& from, const std::vector<std::wstring_view>& components,
                       size_t* found = nullptr);
KeyRef FindKey(const KeyRef& from, const std::vector<std::wstring_view>& components);
// Creates what is missing; `created` tells whether the last component was new. The
// caller has checked WithinKeyLimits.
KeyRef CreateKey(const KeyRef& from, const std::vector<std::wstring_view>& components, bool makeVolatile,
                 bool* created);
// Unlinks the key from its parent and marks it and everything below it deleted.
void DeleteSubtree(KeyRef key);

// A full path "ROOT\sub\key" split into its root key and the components below it.
struct FullPath {
  KeyRef root;
  std::vector<std::wstring_view> components;
};
std::optional<FullPath> ParseFullPath(std::wstring_view path);
// The full path of a key that is not deleted: "HKEY_LOCAL_MACHINE\SOFTWARE\X".
std::wstring FullPathOf(const Key& key);

// Texts of wchar_t units stored as bytes, and back.
std::vector<BYTE> TextBytes(std::wstring_view text);
std::wstring BytesText(const std::vector<BYTE>& data);

}  // namespace winplat::registry
