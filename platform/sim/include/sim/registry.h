#pragma once
// The machine's registry for tests: .reg files in and out, and values by full
// key path ("HKEY_LOCAL_MACHINE\\SOFTWARE\\X", or with HKLM, HKCU, HKCR, HKU, HKCC).
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim::registry {

struct Result {
  bool ok = true;
  std::string error;  // "file:line: message" when an import failed
  explicit operator bool() const { return ok; }
};

// Version 5.00 in UTF-16LE with a byte-order mark (as the registry editor writes
// it) or in UTF-8, or REGEDIT4 in the ANSI code page.
enum class Format { Unicode, Utf8, Regedit4 };

// A file with a bad line imports nothing; the error names the file and the line.
Result Import(const std::filesystem::path& path);
Result ImportText(std::wstring_view text, std::string_view source = "<text>");
// The key, its values and everything below it.
Result Export(std::wstring_view keyPath, const std::filesystem::path& path, Format format = Format::Unicode);
std::optional<std::wstring> ExportText(std::wstring_view keyPath, Format format = Format::Unicode);

struct Value {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Writes create the key and its parents as needed.
void SetValue(std::wstring_view keyPath, std::wstring_view name, DWORD type, std::vector<BYTE> data);
// A text with its terminator, as the platform's own writers store it.
void SetString(std::wstring_view keyPath, std::wstring_view name, std::wstring_view text, DWORD type = REG_SZ);
void SetDword(std::wstring_view keyPath, std::wstring_view name, DWORD value);
// Each entry with its terminator, then the final empty entry.
void SetMultiString(std::wstring_view keyPath, std::wstring_view name, const std::vector<std::wstring>& entries);
void CreateKey(std::wstring_view keyPath);

std::optional<Value> GetValue(std::wstring_view keyPath, std::wstring_view name);
bool KeyExists(std::wstring_view keyPath);

// Registry handles open now, so tests can prove every key was closed.
size_t OpenKeys();

}  // namespace sim::registry
