// GetPrivateProfileStringW, GetPrivateProfileIntW, GetPrivateProfileSectionW and
// WritePrivateProfileStringW.
#include <gtest/gtest.h>
#include <sim/files.h>
#include <windows.h>

#include <string>

#include "show.h"

namespace {

constexpr const wchar_t* kIni = L"C:\\Program Files\\Maker\\TAVO\\custom.ini";

// A literal holding nulls, without the terminator the compiler adds.
template <size_t N>
std::wstring WithNulls(const wchar_t (&text)[N]) {
  return std::wstring(text, N - 1);
}

std::string Utf16Le(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

const wchar_t kCustom[] =
    L"; options of the module\r\n"
    L"[DEVICE]\r\n"
    L"AdvancedTab = 0\r\n"
    L"DataCenter=2\r\n"
    L"Team=abc\r\n"
    L"VLAN=\r\n"
    L"Quoted = \"  spaced  \"\r\n"
    L"Single='x'\r\n"
    L"Hex=0x1F\r\n"
    L"Negative=-3\r\n"
    L"Leading=  12abc\r\n"
    L"\r\n"
    L"[device]\r\n"
    L"AdvancedTab=5\r\n"
    L"[DIAGNOSTICS]\r\n"
    L"Diag_button=0\r\n"
    L"NoValue\r\n";

class Profile : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam())
      sim::files::WriteBytes(kIni, Utf16Le(kCustom));
    else
      sim::files::WriteText(kIni, kCustom);
  }
};

TEST_P(Profile, GetPrivateProfileStringW) {
  struct Case {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* fallback;
    DWORD size;
    DWORD result;
    const wchar_t* text;
    DWORD error;  // checked when the default was taken
  };
  const Case cases[] = {
      {L"device", L"advancedtab", L"x", 64, 1, L"0", 0},
      {L"DEVICE", L"Quoted", nullptr, 64, 10, L"  spaced  ", 0},
      {L"DEVICE", L"Single", nullptr, 64, 1, L"x", 0},
      {L"DEVICE", L"VLAN", L"default", 64, 0, L"", 0},
      {L"DEVICE", L"Team", nullptr, 3, 2, L"ab", 0},
      {L"DEVICE", L"Missing", L"dflt  ", 64, 4, L"dflt", ERROR_FILE_NOT_FOUND},
      {L"DEVICE", L"Missing", L"default", 4, 3, L"def", ERROR_FILE_NOT_FOUND},
      {L"DEVICE", L"Missing", nullptr, 64, 0, L"", ERROR_FILE_NOT_FOUND},
      {L"Missing", L"Team", L"d", 64, 1, L"d", ERROR_FILE_NOT_FOUND},
      {L"DIAGNOSTICS", L"NoValue", L"d", 64, 1, L"d", ERROR_FILE_NOT_FOUND},
      {L"DEVICE", L"; options of the module", L"d", 64, 1, L"d", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    wchar_t buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    SetLastError(0);
    DWORD result = GetPrivateProfileStringW(c.section, c.key, c.fallback, buffer, c.size, kIni);
    std::string name = Show(c.section) + "/" + Show(c.key) + " size " + std::to_string(c.size);
    EXPECT_EQ(result, c.result) << name;
    EXPECT_STREQ(buffer, c.text) << name;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << name;
    }
  }
}

TEST_P(Profile, ListsOfNames) {
  struct Case {
    const wchar_t* section;
    DWORD size;
    DWORD result;
    std::wstring list;  // with its nulls, up to the result and the two that end it
  };
  const Case cases[] = {
      {nullptr, 64, 19, WithNulls(L"DEVICE\0DIAGNOSTICS\0\0")},
      {nullptr, 10, 8, WithNulls(L"DEVICE\0D\0\0")},
      {L"diagnostics", 64, 12, WithNulls(L"Diag_button\0\0")},
      {L"DEVICE", 20, 18, WithNulls(L"AdvancedTab\0DataCe\0\0")},
      {L"Missing", 64, 0, WithNulls(L"\0\0")},
  };
  for (const Case& c : cases) {
    wchar_t buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    DWORD result = GetPrivateProfileStringW(c.section, nullptr, L"ignored", buffer, c.size, kIni);
    EXPECT_EQ(result, c.result) << Show(c.section);
    EXPECT_EQ(std::wstring(buffer, c.list.size()), c.list) << Show(c.section);
  }
}

TEST_P(Profile, GetPrivateProfileIntW) {
  struct Case {
    const wchar_t* section;
    const wchar_t* key;
    UINT result;
  };
  const Case cases[] = {
      {L"DEVICE", L"AdvancedTab", 0},  {L"DEVICE", L"DataCenter", 2},   {L"DEVICE", L"Team", 0},
      {L"DEVICE", L"VLAN", 7},         {L"DEVICE", L"Hex", 31},         {L"DEVICE", L"Negative", UINT(-3)},
      {L"DEVICE", L"Leading", 12},     {L"DEVICE", L"BootAgent", 7},    {L"Missing", L"AdvancedTab", 7},
      {L"DIAGNOSTICS", L"Diag_button", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileIntW(c.section, c.key, 7, kIni), c.result) << Show(c.section) << "/" << Show(c.key);
  EXPECT_EQ(GetPrivateProfileIntW(L"DEVICE", L"AdvancedTab", 1, L"C:\\Program Files\\Maker\\missing.ini"), 1u);
}

TEST_P(Profile, GetPrivateProfileSectionW) {
  wchar_t buffer[64];
  EXPECT_EQ(GetPrivateProfileSectionW(L"Diagnostics", buffer, 64, kIni), 14u);
  EXPECT_EQ(std::wstring(buffer, 15), WithNulls(L"Diag_button=0\0\0"));
  EXPECT_EQ(GetPrivateProfileSectionW(L"DIAGNOSTICS", buffer, 8, kIni), 6u);
  EXPECT_EQ(std::wstring(buffer, 8), WithNulls(L"Diag_b\0\0"));
  EXPECT_EQ(GetPrivateProfileSectionW(L"DEVICE", buffer, 64, kIni), 62u) << "cut: nSize - 2";
  EXPECT_EQ(std::wstring(buffer, 27), WithNulls(L"AdvancedTab=0\0DataCenter=2\0"));
}

INSTANTIATE_TEST_SUITE_P(Encodings, Profile, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Utf16Le" : "Utf8"; });

TEST(ProfileFiles, ReadsWhileTheFileIsOpenForReading) {
  sim::files::WriteText(kIni, L"[DEVICE]\nAdvancedTab=0\n");
  HANDLE file = CreateFileW(kIni, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetPrivateProfileIntW(L"DEVICE", L"AdvancedTab", 1, kIni), 0u);
  EXPECT_FALSE(WritePrivateProfileStringW(L"DEVICE", L"AdvancedTab", L"1", kIni)) << "the open denies writers";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(file);
}

TEST(ProfileFiles, BareNamesAreFilesOfTheWindowsFolder) {
  sim::files::WriteText(L"C:\\Windows\\system.ini", L"[boot]\nshell=explorer.exe\n");
  wchar_t buffer[32];
  EXPECT_EQ(GetPrivateProfileStringW(L"boot", L"shell", L"", buffer, 32, L"SYSTEM.INI"), 12u);
  EXPECT_STREQ(buffer, L"explorer.exe");
}

TEST(ProfileFiles, NonAsciiTextInEachEncoding) {
  sim::files::WriteBytes(L"C:\\utf8.ini", "[S]\nCity=Z\xC3\xBCrich\n");
  sim::files::WriteBytes(L"C:\\ansi.ini", "[S]\nCity=Z\xFCrich\n");
  sim::files::WriteBytes(L"C:\\utf16.ini", Utf16Le(L"[S]\r\nCity=Z\u00FCrich\r\n"));
  for (const wchar_t* file : {L"C:\\utf8.ini", L"C:\\ansi.ini", L"C:\\utf16.ini"}) {
    wchar_t buffer[32];
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"city", L"", buffer, 32, file), 6u) << Show(file);
    EXPECT_STREQ(buffer, L"Z\u00FCrich") << Show(file);
  }
}

TEST(WritePrivateProfileStringW, EditsKeepTheRestOfTheFile) {
  const wchar_t* file = L"C:\\ProgramData\\Maker\\settings.ini";
  sim::files::WriteText(file, L"; kept\r\n[A]\r\nOne=1\r\n\r\n[B]\r\nTwo=2\r\n");
  struct Step {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    const char* after;
  };
  const Step steps[] = {
      {L"a", L"ONE", L"uno", "; kept\r\n[A]\r\nOne=uno\r\n\r\n[B]\r\nTwo=2\r\n"},
      {L"A", L"Three", L"3", "; kept\r\n[A]\r\nOne=uno\r\nThree=3\r\n\r\n[B]\r\nTwo=2\r\n"},
      {L"C", L"Four", L"4", "; kept\r\n[A]\r\nOne=uno\r\nThree=3\r\n\r\n[B]\r\nTwo=2\r\n\r\n[C]\r\nFour=4\r\n"},
      {L"A", L"one", nullptr, "; kept\r\n[A]\r\nThree=3\r\n\r\n[B]\r\nTwo=2\r\n\r\n[C]\r\nFour=4\r\n"},
      {L"b", nullptr, nullptr, "; kept\r\n[A]\r\nThree=3\r\n\r\n[C]\r\nFour=4\r\n"},
      {L"Missing", L"Key", nullptr, "; kept\r\n[A]\r\nThree=3\r\n\r\n[C]\r\nFour=4\r\n"},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(WritePrivateProfileStringW(s.section, s.key, s.value, file)) << Show(s.section) << "/" << Show(s.key);
    EXPECT_EQ(sim::files::ReadBytes(file), s.after) << Show(s.section) << "/" << Show(s.key);
  }
}

TEST(WritePrivateProfileStringW, NewAndUnicodeFiles) {
  EXPECT_TRUE(WritePrivateProfileStringW(L"DEVICE", L"Team", L"0", L"C:\\ProgramData\\new.ini"));
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\ProgramData\\new.ini"), "[DEVICE]\r\nTeam=0\r\n");

  sim::files::WriteBytes(L"C:\\ProgramData\\wide.ini", Utf16Le(L"[DEVICE]\r\n"));
  EXPECT_TRUE(WritePrivateProfileStringW(L"DEVICE", L"Name", L"\u00C9t\u00E9", L"C:\\ProgramData\\wide.ini"));
  EXPECT_EQ(sim::files::ReadBytes(L"C:\\ProgramData\\wide.ini"), Utf16Le(L"[DEVICE]\r\nName=\u00C9t\u00E9\r\n"));
}

TEST(WritePrivateProfileStringW, Failures) {
  sim::files::WriteText(L"C:\\locked.ini", L"[A]\n");
  ASSERT_TRUE(SetFileAttributesW(L"C:\\locked.ini", FILE_ATTRIBUTE_READONLY));
  struct Case {
    const wchar_t* section;
    const wchar_t* file;
    DWORD error;
  };
  const Case cases[] = {
      {L"A", L"C:\\Missing\\x.ini", ERROR_PATH_NOT_FOUND},
      {L"A", L"C:\\locked.ini", ERROR_ACCESS_DENIED},
      {nullptr, L"C:\\x.ini", ERROR_INVALID_PARAMETER},
      {L"A", nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(c.section, L"k", L"v", c.file)) << Show(c.file);
    EXPECT_EQ(GetLastError(), c.error) << Show(c.file);
  }
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, L"C:\\x.ini")) << "a flush of nothing";
  EXPECT_FALSE(sim::files::Exists(L"C:\\x.ini"));
}

}  // namespace
