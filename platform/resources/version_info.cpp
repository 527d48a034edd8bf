// GetFileVersionInfoSizeW, GetFileVersionInfoW and VerQueryValueW: the version
// library, a built-in system library of the stand-in.
#include <winver.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/last_error.h"
#include "base/text.h"
#include "loader/builtin.h"
#include "loader/module_table.h"
#include "loader/paths.h"
#include "resources/lookup.h"
#include "resources/utf16.h"

namespace winplat::resources {
namespace {

constexpr WORD kVersionType = 16;
constexpr WORD kVersionInfoId = 1;

size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

// One node of a VS_VERSIONINFO tree.
struct VersionNode {
  std::wstring key;
  WORD type = 0;
  bool hasValue = false;
  std::wstring text;
  std::vector<BYTE> binary;
  std::vector<VersionNode> children;
};

// Reads the stored form (16-bit text); nullopt when the node runs past `available`.
std::optional<VersionNode> ParseStored(const BYTE* node, size_t available) {
  if (available < 6) return std::nullopt;
  size_t length = ReadWord(node);
  WORD valueLength = ReadWord(node + 2);
  VersionNode parsed;
  parsed.type = ReadWord(node + 4);
  if (length < 6 || length > available) return std::nullopt;
  size_t offset = 6;
  size_t keyUnits = 0;
  while (offset + 2 * (keyUnits + 1) <= length && ReadWord(node + offset + 2 * keyUnits) != 0) ++keyUnits;
  parsed.key = WidenUtf16(node + offset, keyUnits);
  offset = Align4(offset + 2 * (keyUnits + 1));
  size_t valueBytes = std::min(parsed.type == 1 ? 2 * size_t{valueLength} : valueLength, length - std::min(offset, length));
  parsed.hasValue = valueLength > 0;
  if (parsed.type == 1) {
    size_t units = valueBytes / 2;
    while (units > 0 && ReadWord(node + offset + 2 * (units - 1)) == 0) --units;
    parsed.text = WidenUtf16(node + offset, units);
  } else {
    parsed.binary.assign(node + offset, node + offset + valueBytes);
  }
  for (offset = Align4(offset + valueBytes); offset + 6 <= length; ) {
    auto child = ParseStored(node + offset, length - offset);
    if (!child) return std::nullopt;
    size_t childLength = ReadWord(node + offset);
    parsed.children.push_back(std::move(*child));
    offset = Align4(offset + childLength);
  }
  return parsed;
}

void PutWord(std::vector<BYTE>& out, size_t at, WORD value) { std::memcpy(out.data() + at, &value, sizeof value); }

void PutText(std::vector<BYTE>& out, const std::wstring& text) {
  for (wchar_t c : text) out.insert(out.end(), reinterpret_cast<const BYTE*>(&c), reinterpret_cast<const BYTE*>(&c + 1));
  out.insert(out.end(), sizeof(wchar_t), 0);
}

// Writes the widened form described in winver.h; false when a node outgrows wLength.
bool WriteWidened(const VersionNode& node, std::vector<BYTE>& out) {
  out.resize(Align4(out.size()));
  size_t start = out.size();
  out.resize(start + 8, 0);
  PutText(out, node.key);
  WORD valueLength = 0;
  if (node.hasValue && node.type == 1) {
    PutText(out, node.text);
    valueLength = static_cast<WORD>(node.text.size() + 1);
  } else if (node.hasValue) {
    out.insert(out.end(), node.binary.begin(), node.binary.end());
    valueLength = static_cast<WORD>(node.binary.size());
  }
  for (const VersionNode& child : node.children)
    if (!WriteWidened(child, out)) return false;
  size_t length = out.size() - start;
  if (length > 0xFFFF) return false;
  PutWord(out, start, static_cast<WORD>(length));
  PutWord(out, start + 2, valueLength);
  PutWord(out, start + 4, node.type);
  return true;
}

std::optional<std::vector<BYTE>> ReadVersionInfo(LPCWSTR fileName, DWORD& error) {
  if (!fileName || !*fileName) {
    error = ERROR_INVALID_PARAMETER;
    return std::nullopt;
  }
  std::optional<loader::LocatedLibrary> found;
  {
    auto guard = loader::LockLoader();
    found = loader::LocateLibrary(fileName, 0, error);
  }
  if (!found || found->host.empty()) {
    error = ERROR_FILE_NOT_FOUND;
    return std::nullopt;
  }
  auto file = ReadModuleFile(found->host, error);
  if (!file) return std::nullopt;
  const auto* languages = file->resources->Languages(ResourceKey{kVersionType, {}}, ResourceKey{kVersionInfoId, {}});
  const Resource* resource = languages ? ChooseLanguage(*languages, LANG_NEUTRAL) : nullptr;
  auto tree = resource ? ParseStored(resource->data, resource->size) : std::nullopt;
  std::vector<BYTE> widened;
  if (!tree || !WriteWidened(*tree, widened)) {
    error = resource ? ERROR_INVALID_DATA : ERROR_RESOURCE_TYPE_NOT_FOUND;
    return std::nullopt;
  }
  return widened;
}

// A node of the widened form, read in place.
struct WidenedNode {
  const BYTE* start = nullptr;
  size_t length = 0;
  WORD valueLength = 0;
  WORD type = 0;
  const BYTE* value = nullptr;
  size_t valueBytes = 0;
  size_t childrenOffset = 0;

  bool KeyEquals(std::wstring_view part) const {
    for (size_t i = 0;; ++i) {
      wchar_t c = 0;
      std::memcpy(&c, start + 8 + i * sizeof c, sizeof c);
      if (c == 0 || i == part.size()) return c == 0 && i == part.size();
      if (text::FoldUpper(c) != text::FoldUpper(part[i])) return false;
    }
  }
};

std::optional<WidenedNode> ReadWidened(const BYTE* start, size_t available) {
  if (available < 8) return std::nullopt;
  WidenedNode node;
  node.start = start;
  node.length = ReadWord(start);
  node.valueLength = ReadWord(start + 2);
  node.type = ReadWord(start + 4);
  if (node.length < 8 || node.length > available) return std::nullopt;
  size_t offset = 8;
  while (true) {
    if (offset + sizeof(wchar_t) > node.length) return std::nullopt;
    wchar_t c = 0;
    std::memcpy(&c, start + offset, sizeof c);
    offset += sizeof c;
    if (c == 0) break;
  }
  node.valueBytes = node.type == 1 ? node.valueLength * sizeof(wchar_t) : node.valueLength;
  if (offset + node.valueBytes > node.length) return std::nullopt;
  node.value = start + offset;
  node.childrenOffset = Align4(offset + node.valueBytes);
  return node;
}

}  // namespace
}  // namespace winplat::resources

using namespace winplat;
using namespace winplat::resources;

DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  if (FailedByTest("GetFileVersionInfoSizeW")) return 0;
  DWORD error = ERROR_SUCCESS;
  auto info = ReadVersionInfo(lptstrFilename, error);
  if (!info) return Fail(error, 0);
  return static_cast<DWORD>(info->size());
}

BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  if (FailedByTest("GetFileVersionInfoW")) return FALSE;
  if (!lpData || dwLen == 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  DWORD error = ERROR_SUCCESS;
  auto info = ReadVersionInfo(lptstrFilename, error);
  if (!info) return Fail(error, FALSE);
  // A short buffer gets what fits, as the platform cuts it.
  std::memcpy(lpData, info->data(), std::min<size_t>(dwLen, info->size()));
  return TRUE;
}

BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
  if (!pBlock || !lpSubBlock || !lplpBuffer || !puLen) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  const auto* block = static_cast<const BYTE*>(pBlock);
  auto node = ReadWidened(block, ReadWord(block));
  std::wstring_view path(lpSubBlock);
  for (size_t start = 0; node && start < path.size();) {
    size_t end = std::min(path.find(L'\\', start), path.size());
    std::wstring_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::optional<WidenedNode> match;
    for (size_t offset = node->childrenOffset; !match && offset + 8 <= node->length;) {
      auto child = ReadWidened(node->start + offset, node->length - offset);
      if (!child) break;
      if (child->KeyEquals(part)) match = child;
      offset = Align4(offset + child->length);
    }
    node = match;
  }
  if (!node) return Fail(ERROR_RESOURCE_TYPE_NOT_FOUND, FALSE);
  *lplpBuffer = const_cast<BYTE*>(node->value);
  *puLen = node->valueLength;
  return TRUE;
}

namespace {

FARPROC Export(const void* function) { return reinterpret_cast<FARPROC>(const_cast<void*>(function)); }

const struct RegisterVersionLibrary {
  RegisterVersionLibrary() {
    loader::RegisterBuiltinModule(L"version.dll",
                                  {{"GetFileVersionInfoSizeW", Export(reinterpret_cast<const void*>(&GetFileVersionInfoSizeW))},
                                   {"GetFileVersionInfoW", Export(reinterpret_cast<const void*>(&GetFileVersionInfoW))},
                                   {"VerQueryValueW", Export(reinterpret_cast<const void*>(&VerQueryValueW))}});
  }
} registerVersionLibrary;

}  // namespace
