// .ini files through the profile functions: every section, every key of the first ones,
// numbers, and a write that rewrites the file.
#include <sim/files.h>
#include <sim/sim.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

// Stores the input as an .ini file and reads it back through the profile functions. Each answer
// feeds the next call: the section list gives the sections, a section its keys, a key its text and
// number. The write inside the loop means that later sections are read from a file already
// rewritten.
constexpr wchar_t kFile[] = L"C:\\fuzz\\custom.ini";

// The names of a double-null-terminated list.
std::vector<std::wstring> Names(const wchar_t* list, DWORD length) {
  std::vector<std::wstring> names;
  // For ab, null, c, null and a length of 5, at goes 0, 3, 5: each step passes a name and its
  // null.
  for (DWORD at = 0; at < length && list[at];) {
    names.emplace_back(list + at);
    at += static_cast<DWORD>(names.back().size()) + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::Reset();
  sim::files::WriteBytes(kFile, std::string(qorfuzz::Bytes(data, size)));
  static wchar_t buffer[4096];
  DWORD length = GetPrivateProfileStringW(nullptr, nullptr, L"", buffer, 4096, kFile);
  // The names are copied out here because the loop reuses buffer.
  std::vector<std::wstring> sections = Names(buffer, length);
  for (size_t i = 0; i < sections.size() && i < 4; ++i) {
    const wchar_t* section = sections[i].c_str();
    GetPrivateProfileSectionW(section, buffer, 4096, kFile);
    DWORD keysLength = GetPrivateProfileStringW(section, nullptr, L"", buffer, 4096, kFile);
    for (const std::wstring& key : Names(buffer, keysLength)) {
      wchar_t value[64];
      GetPrivateProfileStringW(section, key.c_str(), L"none", value, 64, kFile);
      GetPrivateProfileIntW(section, key.c_str(), -1, kFile);
    }
    WritePrivateProfileStringW(section, L"Fuzzed", L"1", kFile);
  }
  // With room for 4 characters, a longer value is cut to 3 and a null.
  GetPrivateProfileStringW(L"Options", L"HideTabs", L"", buffer, 4, kFile);
  return 0;
}
