// .reg files: what the registry editor's formats hold survives an import, an
// export and another import, and a bad line imports nothing.
#include <gtest/gtest.h>
#include <sim/files.h>
#include <sim/registry.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "registry_test_support.h"

namespace {

using namespace std::literals;
using registry_test::NumberBytes;
using registry_test::TextBytes;
using sim::registry::Format;

namespace fs = std::filesystem;

constexpr const wchar_t* kRoot = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker";

struct Stored {
  std::wstring key;
  std::wstring name;
  DWORD type;
  std::vector<BYTE> data;
};

// Every kind of value the editor's files carry; the ANSI format gets texts its
// code page can hold.
std::vector<Stored> Sample(bool ansiOnly) {
  std::wstring wide = ansiOnly ? L"caf\u00e9 \u20ac" : L"caf\u00e9 \u20ac \u4e2d \U0001F600";
  std::vector<BYTE> longBinary(200);
  for (size_t i = 0; i < longBinary.size(); ++i) longBinary[i] = static_cast<BYTE>(i * 7);
  const std::wstring product = std::wstring(kRoot) + L"\\Product";
  return {
      {kRoot, L"", REG_SZ, TextBytes(L"default text\0"sv)},
      {kRoot, L"Quoted \"name\" \\ here", REG_SZ, TextBytes(L"say \"hi\" C:\\dir\\\0"sv)},
      {kRoot, L"Wide", REG_SZ, TextBytes(wide + L'\0')},
      {kRoot, L"Empty", REG_SZ, TextBytes(L"\0"sv)},
      {kRoot, L"Bare", REG_SZ, TextBytes(L"no terminator"sv)},
      {kRoot, L"Lines", REG_SZ, TextBytes(L"one\r\ntwo\0"sv)},
      {kRoot, L"Expand", REG_EXPAND_SZ, TextBytes(L"%SystemRoot%\\System32\0"sv)},
      {kRoot, L"Multi", REG_MULTI_SZ, TextBytes(L"first\0\0" + wide + L"\0\0"s)},
      {kRoot, L"Number", REG_DWORD, NumberBytes(0xDEADBEEF, 4)},
      {kRoot, L"Short number", REG_DWORD, {1, 2}},
      {kRoot, L"BigEndian", REG_DWORD_BIG_ENDIAN, {0x12, 0x34, 0x56, 0x78}},
      {kRoot, L"Quad", REG_QWORD, NumberBytes(0x0102030405060708ull, 8)},
      {kRoot, L"Binary", REG_BINARY, longBinary},
      {kRoot, L"EmptyBinary", REG_BINARY, {}},
      {kRoot, L"None", REG_NONE, {}},
      {kRoot, L"Odd type", 0x1234ABCD, {0xFE}},
      {product, L"Version", REG_SZ, TextBytes(L"1.2.3\0"sv)},
      {product + L"\\Empty Sub", L"", REG_NONE, {}},
  };
}

// Text as the registry editor saves it: a byte-order mark, then UTF-16LE (BMP only here).
std::string Utf16WithMark(std::wstring_view text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return bytes;
}

void Store(const std::vector<Stored>& sample) {
  for (const Stored& s : sample) {
    if (s.type == REG_NONE && s.name.empty())
      sim::registry::CreateKey(s.key);
    else
      sim::registry::SetValue(s.key, s.name, s.type, s.data);
  }
}

void ExpectStored(const std::vector<Stored>& sample, const std::string& when) {
  for (const Stored& s : sample) {
    std::wstring what = s.key + L" value \"" + s.name + L"\"";
    if (s.type == REG_NONE && s.name.empty()) {
      EXPECT_TRUE(sim::registry::KeyExists(s.key)) << when << ": " << what;
      continue;
    }
    std::optional<sim::registry::Value> value = sim::registry::GetValue(s.key, s.name);
    ASSERT_TRUE(value) << when << ": " << what;
    EXPECT_EQ(value->type, s.type) << when << ": " << what;
    EXPECT_EQ(value->data, s.data) << when << ": " << what;
  }
}

class RegFiles : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    m_dir = sim::files::Root() / (std::string("reg-") + info->test_suite_name() + "-" + info->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Cheaper than a reset of the whole world between the cases of one test.
  static void ClearProducts() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE"); }

  std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }
  void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path m_dir;
};

TEST_F(RegFiles, RoundTripKeepsEveryValueAndType) {
  const struct {
    const char* what;
    Format format;
    bool ansiOnly;
  } formats[] = {
      {"5.00 in UTF-16LE", Format::Unicode, false},
      {"5.00 in UTF-8", Format::Utf8, false},
      {"REGEDIT4", Format::Regedit4, true},
  };
  for (const auto& f : formats) {
    ClearProducts();
    std::vector<Stored> sample = Sample(f.ansiOnly);
    Store(sample);
    fs::path first = m_dir / "first.reg", second = m_dir / "second.reg";
    ASSERT_TRUE(sim::registry::Export(kRoot, first, f.format)) << f.what;

    ClearProducts();
    sim::registry::Result imported = sim::registry::Import(first);
    ASSERT_TRUE(imported) << f.what << ": " << imported.error;
    ExpectStored(sample, f.what);

    ASSERT_TRUE(sim::registry::Export(kRoot, second, f.format)) << f.what;
    EXPECT_EQ(ReadBytes(first), ReadBytes(second)) << f.what << ": a second export writes the same file";
  }
}

TEST_F(RegFiles, ExportWritesTheEditorsLayout) {
  sim::registry::SetString(kRoot, L"", L"x");
  sim::registry::SetDword(kRoot, L"Number", 42);
  sim::registry::SetValue(kRoot, L"Binary", REG_BINARY, std::vector<BYTE>(100, 0xAB));
  sim::registry::SetValue(kRoot, L"Expand", REG_EXPAND_SZ, TextBytes(L"%A%\0"sv));
  sim::registry::SetValue(kRoot, L"Quad", REG_QWORD, NumberBytes(1, 8));

  fs::path file = m_dir / "layout.reg";
  ASSERT_TRUE(sim::registry::Export(kRoot, file));
  std::string bytes = ReadBytes(file);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << "UTF-16LE with a byte-order mark";

  std::optional<std::wstring> text = sim::registry::ExportText(kRoot);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->starts_with(L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker]\r\n"
                                L"@=\"x\"\r\n\"Number\"=dword:0000002a\r\n\"Binary\"=hex:ab,ab,"))
      << *text;
  EXPECT_NE(text->find(L"\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"), std::wstring::npos)
      << "expandable text is stored as UTF-16LE bytes";
  EXPECT_NE(text->find(L"\"Quad\"=hex(b):01,00,00,00,00,00,00,00\r\n"), std::wstring::npos);

  size_t wrapped = 0, start = 0;
  while (start < text->size()) {
    size_t end = text->find(L"\r\n", start);
    std::wstring_view line(text->data() + start, end - start);
    EXPECT_LE(line.size(), 80u) << "a line of the export is longer than the editor writes";
    if (line.ends_with(L",\\")) ++wrapped;
    start = end + 2;
  }
  EXPECT_GE(wrapped, 3u) << "100 bytes of hex data wrap over several lines";

  EXPECT_TRUE(sim::registry::ExportText(kRoot, Format::Regedit4)->starts_with(L"REGEDIT4\r\n\r\n["));
  EXPECT_FALSE(sim::registry::Export(L"HKLM\\SOFTWARE\\Missing", m_dir / "missing.reg"));
}

TEST_F(RegFiles, ImportReadsHandWrittenFiles) {
  sim::registry::SetDword(L"HKLM\\SOFTWARE\\Old", L"gone", 1);
  sim::registry::SetDword(kRoot, L"Stale", 1);
  const std::wstring text =
      L"Windows Registry Editor Version 5.00\n"
      L"; a comment, then a blank line\n"
      L"\n"
      L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker]\n"
      L"@=\"default\"\n"
      L"\"Path\"=\"C:\\\\Program Files\\\\Maker\"\n"
      L"\"Number\" = dword:0000000A\n"
      L"\"Wrapped\"=hex:01,02,\\\n"
      L"  03,04\n"
      L"\"Expand\"=hex(2):25,00,41,00,25,00,00,00\n"
      L"\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
      L"\"Stale\"=-\n"
      L"\n"
      L"[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\n"
      L"[HKLM\\SOFTWARE\\Maker\\Short Root]\n";
  sim::registry::Result result = sim::registry::ImportText(text, "hand.reg");
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(sim::registry::GetValue(kRoot, L"")->data, TextBytes(L"default\0"sv));
  EXPECT_EQ(sim::registry::GetValue(kRoot, L"path")->data, TextBytes(L"C:\\Program Files\\Maker\0"sv));
  EXPECT_EQ(sim::registry::GetValue(kRoot, L"Number")->data, NumberBytes(10, 4));
  EXPECT_EQ(sim::registry::GetValue(kRoot, L"Wrapped")->data, (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_EQ(sim::registry::GetValue(kRoot, L"Expand")->type, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(sim::registry::GetValue(kRoot, L"Expand")->data, TextBytes(L"%A%\0"sv));
  EXPECT_EQ(sim::registry::GetValue(kRoot, L"List")->data, TextBytes(L"a\0b\0\0"sv));
  EXPECT_FALSE(sim::registry::GetValue(kRoot, L"Stale"));
  EXPECT_FALSE(sim::registry::KeyExists(L"HKLM\\SOFTWARE\\Old"));
  EXPECT_TRUE(sim::registry::KeyExists(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Short Root"));
}

TEST_F(RegFiles, ImportDecodesEachEncoding) {
  // "é" is C3 A9 in UTF-8, E9 in 1252; REGEDIT4 keeps hex(2) texts as ANSI bytes.
  const struct {
    const char* what;
    std::string bytes;
  } files[] = {
      {"UTF-16LE with byte-order mark",
       Utf16WithMark(L"Windows Registry Editor Version 5.00\r\n[HKLM\\X]\r\n\"v\"=\"\u00e9\"\r\n")},
      {"UTF-8 with byte-order mark",
       "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n[HKLM\\X]\r\n\"v\"=\"\xC3\xA9\"\r\n"},
      {"UTF-8 without byte-order mark", "Windows Registry Editor Version 5.00\n[HKLM\\X]\n\"v\"=\"\xC3\xA9\"\n"},
      {"REGEDIT4 in ANSI", "REGEDIT4\r\n\r\n[HKLM\\X]\r\n\"v\"=\"\xE9\"\r\n\"e\"=hex(2):e9,00\r\n"},
  };
  for (const auto& f : files) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"X");
    fs::path path = m_dir / "encoded.reg";
    WriteBytes(path, f.bytes);
    sim::registry::Result result = sim::registry::Import(path);
    ASSERT_TRUE(result) << f.what << ": " << result.error;
    std::optional<sim::registry::Value> value = sim::registry::GetValue(L"HKLM\\X", L"v");
    ASSERT_TRUE(value) << f.what;
    EXPECT_EQ(value->data, TextBytes(L"\u00e9\0"sv)) << f.what;
  }
  EXPECT_EQ(sim::registry::GetValue(L"HKLM\\X", L"e")->data, TextBytes(L"\u00e9\0"sv));
}

TEST_F(RegFiles, ABadLineNamesFileAndLineAndImportsNothing) {
  const struct {
    const char* what;
    std::wstring_view body;  // follows the header and a first good key with a value
    int line;
    const char* message;
  } cases[] = {
      {"unknown root", L"[HKEY_NOWHERE\\X]", 4, "unknown root key"},
      {"key line without bracket", L"[HKEY_LOCAL_MACHINE\\X", 4, "closing bracket"},
      {"empty key name", L"[HKEY_LOCAL_MACHINE\\X\\\\Y]", 4, "empty key name"},
      {"deleting a root", L"[-HKEY_LOCAL_MACHINE]", 4, "root key cannot be deleted"},
      {"unknown escape", L"\"v\"=\"C:\\Windows\"", 4, "unknown escape"},
      {"unclosed string", L"\"v\"=\"open", 4, "closing quote"},
      {"text after a string", L"\"v\"=\"a\" b", 4, "after the quoted string"},
      {"dword too long", L"\"v\"=dword:123456789", 4, "dword"},
      {"dword not hex", L"\"v\"=dword:xyz", 4, "dword"},
      {"bad hex byte", L"\"v\"=hex:01,zz", 4, "bad byte \"zz\""},
      {"bad hex type", L"\"v\"=hex(q):01", 4, "hex(n)"},
      {"odd UTF-16 text", L"\"v\"=hex(2):41,00,00", 4, "odd number of bytes"},
      {"missing equals", L"\"v\" dword:1", 4, "expected ="},
      {"unknown data", L"\"v\"=word:1", 4, "unrecognised value data"},
      {"stray text", L"stray", 4, "unrecognised line"},
      {"value in a deleted section", L"[-HKEY_LOCAL_MACHINE\\Y]\n\"v\"=dword:1", 5, "deleted key"},
      {"bad line after a continuation", L"\"w\"=hex:01,\\\n  02\n\"v\"=hex:0g", 6, "bad byte"},
  };
  for (const auto& c : cases) {
    std::wstring text = L"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Good]\n";
    text += c.body;
    sim::registry::Result result = sim::registry::ImportText(text, "case.reg");
    EXPECT_FALSE(result) << c.what;
    std::string prefix = "case.reg:" + std::to_string(c.line) + ": ";
    EXPECT_TRUE(result.error.starts_with(prefix)) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find(c.message), std::string::npos) << c.what << ": " << result.error;
    EXPECT_FALSE(sim::registry::KeyExists(L"HKLM\\Good")) << c.what << ": nothing is imported";
  }

  EXPECT_TRUE(sim::registry::ImportText(L"REGEDIT5\n[HKLM\\X]\n", "head.reg").error.starts_with("head.reg:1: "))
      << "a missing header is the first line's fault";
  EXPECT_TRUE(sim::registry::ImportText(L"\"v\"=dword:1\n", "nokey.reg").error.starts_with("nokey.reg:1: "));
  EXPECT_TRUE(sim::registry::ImportText(L"REGEDIT4\n\"v\"=dword:1\n", "nokey.reg").error.starts_with("nokey.reg:2: "))
      << "a value before any key";
}

// The registry's limits hold for a file too: no import or export has to walk a tree
// deeper than 512 levels.
TEST_F(RegFiles, KeysPastTheRegistrysLimitsAreBadLines) {
  auto levels = [](size_t count) {
    std::wstring path = L"HKEY_LOCAL_MACHINE\\SOFTWARE";
    for (size_t i = 1; i < count; ++i) path += L"\\k";
    return path;
  };
  const std::wstring header = L"Windows Registry Editor Version 5.00\n\n";
  const struct {
    const char* what;
    std::wstring body;
    int line;
    const char* message;
  } cases[] = {
      {"513 levels", L"[" + levels(513) + L"]", 3, "deeper than 512 levels"},
      {"100,000 levels, then their deletion", L"[" + levels(100000) + L"]\n[-" + levels(100000) + L"]", 3,
       "deeper than 512 levels"},
      {"a name of 256 characters", L"[HKEY_LOCAL_MACHINE\\" + std::wstring(256, L'n') + L"]", 3,
       "longer than 255 characters"},
  };
  for (const auto& c : cases) {
    sim::registry::Result result = sim::registry::ImportText(header + c.body, "deep.reg");
    EXPECT_FALSE(result) << c.what;
    EXPECT_TRUE(result.error.starts_with("deep.reg:" + std::to_string(c.line) + ": ")) << c.what;
    EXPECT_NE(result.error.find(c.message), std::string::npos) << c.what << ": " << result.error;
  }
  ASSERT_TRUE(sim::registry::ImportText(header + L"[" + levels(512) + L"]\n\"v\"=dword:1\n[-" + levels(2) + L"]\n[" +
                                            levels(512) + L"]\n",
                                        "deepest.reg"));
  fs::path path = m_dir / "deepest.reg";
  ASSERT_TRUE(sim::registry::Export(L"HKLM\\SOFTWARE", path));
  ClearProducts();
  ASSERT_TRUE(sim::registry::Import(path));
  EXPECT_TRUE(sim::registry::KeyExists(levels(512)));
}

TEST_F(RegFiles, AFileWithABadLineIsNamedInTheError) {
  fs::path path = m_dir / "broken.reg";
  WriteBytes(path, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n\"v\"=dword:1\r\n"
                   "\"w\"=hex:1,2,300\r\n");
  sim::registry::Result result = sim::registry::Import(path);
  EXPECT_FALSE(result);
  EXPECT_TRUE(result.error.starts_with(path.string() + ":5: ")) << result.error;
  EXPECT_FALSE(sim::registry::KeyExists(L"HKLM\\SOFTWARE\\A"));

  result = sim::registry::Import(m_dir / "absent.reg");
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find("absent.reg"), std::string::npos) << result.error;
}

}  // namespace
