#pragma once
// WMI object paths in their documented syntax:
//   [\\server\namespace:]Class[.Key="value",Key2=1 | ="value" | =@]
// Texts are quoted with double or single quotes, a backslash escaping the next
// character; numbers are decimal or 0x hexadecimal; TRUE and FALSE are Booleans. No
// blank may stand between the elements. Forward slashes may stand for backslashes in
// the server and namespace part.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wbem/value.h"

namespace winplat::wbem {

struct PathKey {
  std::wstring name;  // empty for the one key of `Class="value"`
  Value value;        // CIM_STRING, CIM_SINT64 or CIM_BOOLEAN
};

struct ObjectPath {
  std::wstring server;                  // empty when the path names none
  std::vector<std::wstring> namespaces;  // "ROOT", "BramoxQOR2"
  std::wstring className;
  std::vector<PathKey> keys;
  bool singleton = false;  // Class=@

  bool IsClass() const { return keys.empty() && !singleton; }
  std::wstring Namespace() const;  // joined with backslashes
};

std::optional<ObjectPath> ParseObjectPath(std::wstring_view text);

// A namespace path as a connection names it: \\server\ns\ns, //server/ns or ns\ns.
struct NamespacePath {
  std::wstring server;
  std::vector<std::wstring> namespaces;
};
std::optional<NamespacePath> ParseNamespacePath(std::wstring_view text);

// The path's text: keys in their order, texts in double quotes with quotes and
// backslashes escaped, so that ParseObjectPath gives the same path back.
std::wstring FormatObjectPath(const ObjectPath& path);
std::wstring QuotePathText(std::wstring_view text);

// Whether two paths name the same object: class, key names and text keys compared
// without regard to case, keys in any order; server and namespace are not compared.
bool SamePathTarget(const ObjectPath& a, const ObjectPath& b);

}  // namespace winplat::wbem
