#pragma once
// The registry editor's .reg text: bytes to text (reg_codec.cpp), text to a list
// of changes (reg_parse.cpp), changes to the tree and back to text (reg_file.cpp,
// reg_write.cpp).
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registry/key_tree.h"

namespace winplat::registry {

// The three forms the registry editor reads: version 5.00 as UTF-16LE with a
// byte-order mark (what it writes) or as UTF-8, and REGEDIT4 in the ANSI code page.
enum class RegFormat { Unicode, Utf8, Regedit4 };

struct RegResult {
  bool ok = true;
  std::string error;  // "source:line: message" when not ok
};

// One change a file asks for; nothing is applied until the whole file has parsed.
struct RegChange {
  enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
  Kind kind = Kind::CreateKey;
  std::wstring keyPath;  // full path, root name first
  std::wstring valueName;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct RegParse {
  RegResult result;
  std::vector<RegChange> changes;
};

// Decoding and encoding of the file's bytes; the header decides the encoding of
// a file without a byte-order mark.
std::wstring DecodeRegBytes(std::string_view bytes);
std::string EncodeRegText(std::wstring_view text, RegFormat format);

// The ANSI code page of the machine (1252) and UTF-16LE, as the file stores texts.
std::wstring AnsiToWide(std::string_view bytes);
std::string WideToAnsi(std::wstring_view text);
std::vector<BYTE> WideToUtf16Bytes(std::wstring_view text);
std::wstring Utf16BytesToWide(const BYTE* bytes, size_t size);
// The types whose data the file keeps as text in the file's own encoding.
bool IsTextType(DWORD type);

RegParse ParseRegText(std::wstring_view text, std::string_view source);

// The key and everything below it as .reg text; caller holds TreeLock().
std::wstring WriteRegText(const Key& key, RegFormat format);

RegResult ImportRegText(std::wstring_view text, std::string_view source);
RegResult ImportRegFile(const std::filesystem::path& path);
std::optional<std::wstring> ExportRegText(std::wstring_view keyPath, RegFormat format);
RegResult ExportRegFile(std::wstring_view keyPath, const std::filesystem::path& path, RegFormat format);

}  // namespace winplat::registry
