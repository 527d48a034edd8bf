#include <sim/registry.h>

#include <stdexcept>

#include "registry/key_handles.h"
#include "registry/key_tree.h"
#include "registry/reg_file.h"

namespace sim::registry {
namespace {

namespace reg = winplat::registry;

Result FromReg(reg::RegResult result) { return {result.ok, std::move(result.error)}; }

reg::RegFormat ToReg(Format format) {
  switch (format) {
    case Format::Utf8: return reg::RegFormat::Utf8;
    case Format::Regedit4: return reg::RegFormat::Regedit4;
    case Format::Unicode: break;
  }
  return reg::RegFormat::Unicode;
}

// Tests name keys they mean to exist; a mistyped root is a fault in the test.
reg::FullPath Parse(std::wstring_view keyPath) {
  std::optional<reg::FullPath> full = reg::ParseFullPath(keyPath);
  if (!full) throw std::invalid_argument("not a registry key path: " + winplat::text::WideToUtf8(keyPath));
  return std::move(*full);
}

reg::KeyRef Create(std::wstring_view keyPath) {
  reg::FullPath full = Parse(keyPath);
  if (!reg::WithinKeyLimits(*full.root, full.components))
    throw std::invalid_argument("a key name or depth past the registry's limits: " +
                                winplat::text::WideToUtf8(keyPath.substr(0, 200)));
  bool created = false;
  return reg::CreateKey(full.root, full.components, false, &created);
}

reg::KeyRef Find(std::wstring_view keyPath) {
  reg::FullPath full = Parse(keyPath);
  return reg::FindKey(full.root, full.components);
}

}  // namespace

Result Import(const std::filesystem::path& path) { return FromReg(reg::ImportRegFile(path)); }

Result ImportText(std::wstring_view text, std::string_view source) {
  return FromReg(reg::ImportRegText(text, source));
}

Result Export(std::wstring_view keyPath, const std::filesystem::path& path, Format format) {
  return FromReg(reg::ExportRegFile(keyPath, path, ToReg(format)));
}

std::optional<std::wstring> ExportText(std::wstring_view keyPath, Format format) {
  return reg::ExportRegText(keyPath, ToReg(format));
}

void SetValue(std::wstring_view keyPath, std::wstring_view name, DWORD type, std::vector<BYTE> data) {
  std::lock_guard guard(reg::TreeLock());
  Create(keyPath)->SetValue(name, type, std::move(data));
}

void SetString(std::wstring_view keyPath, std::wstring_view name, std::wstring_view text, DWORD type) {
  SetValue(keyPath, name, type, reg::TextBytes(std::wstring(text) + L'\0'));
}

void SetDword(std::wstring_view keyPath, std::wstring_view name, DWORD value) {
  auto bytes = reinterpret_cast<const BYTE*>(&value);
  SetValue(keyPath, name, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof(value)));
}

void SetMultiString(std::wstring_view keyPath, std::wstring_view name, const std::vector<std::wstring>& entries) {
  std::wstring text;
  for (const std::wstring& entry : entries) text += entry + L'\0';
  SetValue(keyPath, name, REG_MULTI_SZ, reg::TextBytes(text + L'\0'));
}

void CreateKey(std::wstring_view keyPath) {
  std::lock_guard guard(reg::TreeLock());
  Create(keyPath);
}

std::optional<Value> GetValue(std::wstring_view keyPath, std::wstring_view name) {
  std::lock_guard guard(reg::TreeLock());
  reg::KeyRef key = Find(keyPath);
  const reg::Value* value = key ? key->FindValue(name) : nullptr;
  if (!value) return std::nullopt;
  return Value{value->type, value->data};
}

bool KeyExists(std::wstring_view keyPath) {
  std::lock_guard guard(reg::TreeLock());
  return Find(keyPath) != nullptr;
}

size_t OpenKeys() {
  std::lock_guard guard(reg::TreeLock());
  return reg::OpenKeyHandleCount();
}

}  // namespace sim::registry
