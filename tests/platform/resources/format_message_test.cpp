// FormatMessageW from strings, from a module's message table and from the system.
#include <cstdarg>
#include <string>

#include "resource_module.h"

namespace {

constexpr DWORD kFromString = FORMAT_MESSAGE_FROM_STRING;
constexpr DWORD kArray = FORMAT_MESSAGE_ARGUMENT_ARRAY;

std::wstring FromArray(DWORD flags, LPCVOID source, DWORD id, const DWORD_PTR* arguments, DWORD language = 0) {
  wchar_t buffer[256] = L"";
  DWORD length = FormatMessageW(flags | kArray, source, id, language, buffer, 256,
                                reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(arguments)));
  return length ? std::wstring(buffer, length) : L"<failed " + std::to_wstring(GetLastError()) + L">";
}

std::wstring FromVaList(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  wchar_t buffer[256] = L"";
  DWORD length = FormatMessageW(kFromString, format, 0, 0, buffer, 256, &arguments);
  va_end(arguments);
  return std::wstring(buffer, length);
}

DWORD_PTR Text(const wchar_t* text) { return reinterpret_cast<DWORD_PTR>(text); }

TEST(FormatMessageText, FillsInsertsFromAnArray) {
  const DWORD_PTR arguments[] = {Text(L"Connected"), 42, 0xBEEF, Text(L"ab"), static_cast<DWORD_PTR>(-1)};
  struct Case {
    const wchar_t* text;
    std::wstring expected;
  } cases[] = {
      {L"Status: %1", L"Status: Connected"},
      {L"%1 has %2!d! of %3!08X!", L"Connected has 42 of 0000BEEF"},
      {L"%4 %1 %4", L"ab Connected ab"},
      {L"[%4!-4s!][%4!4s!]", L"[ab  ][  ab]"},
      {L"%5!d! %5!u! %5!I64d!", L"-1 4294967295 -1"},
      {L"%1!s!%4", L"Connectedab"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromArray(kFromString, c.text, 0, arguments), c.expected) << c.text;
}

TEST(FormatMessageText, FillsInsertsFromAVaList) {
  EXPECT_EQ(FromVaList(L"%1 has %2!u! and %3!.2f!", L"x", 5u, 2.5), L"x has 5 and 2.50");
  EXPECT_EQ(FromVaList(L"%3 after %1", L"first", 0, L"third"), L"third after first");
}

TEST(FormatMessageText, EscapesAndLineBreaks) {
  struct Case {
    DWORD flags;
    const wchar_t* text;
    std::wstring expected;
  } cases[] = {
      {kFromString, L"a%%b%n%.%!% c%tt%rr", L"a%b\r\n.! c\tt\rr"},
      {kFromString, L"kept%0 dropped", L"kept"},
      {kFromString, L"one\r\ntwo\r\n", L"one\r\ntwo\r\n"},
      {kFromString | FORMAT_MESSAGE_MAX_WIDTH_MASK, L"one\r\ntwo%n", L"one two\r\n"},
      {kFromString | FORMAT_MESSAGE_IGNORE_INSERTS, L"%1 and %2!d!%n", L"%1 and %2!d!\r\n"},
  };
  for (const Case& c : cases) {
    wchar_t buffer[64];
    DWORD length = FormatMessageW(c.flags, c.text, 0, 0, buffer, 64, nullptr);
    EXPECT_EQ(std::wstring(buffer, length), c.expected) << c.text;
    EXPECT_EQ(length, c.expected.size()) << c.text;
  }
}

TEST(FormatMessageText, RefusesWhatItCannotDo) {
  const DWORD_PTR arguments[] = {1, 2};
  struct Case {
    const char* what;
    DWORD flags;
    const wchar_t* text;
    const DWORD_PTR* arguments;
    DWORD size;
    DWORD error;
  } cases[] = {
      {"no source", kArray, L"x", arguments, 64, ERROR_INVALID_PARAMETER},
      {"string and system", kFromString | FORMAT_MESSAGE_FROM_SYSTEM, L"x", arguments, 64, ERROR_INVALID_PARAMETER},
      {"inserts without arguments", kFromString, L"%1", nullptr, 64, ERROR_INVALID_PARAMETER},
      {"width from an argument", kFromString | kArray, L"%1!*d!", arguments, 64, ERROR_INVALID_PARAMETER},
      {"unclosed spec", kFromString | kArray, L"%1!d", arguments, 64, ERROR_INVALID_PARAMETER},
      {"no room for the terminator", kFromString, L"four", nullptr, 4, ERROR_INSUFFICIENT_BUFFER},
  };
  for (const Case& c : cases) {
    wchar_t buffer[64];
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(c.flags, c.text, 0, 0, buffer, c.size,
                             reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(c.arguments))),
              0u)
        << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  wchar_t buffer[5];
  EXPECT_EQ(FormatMessageW(kFromString, L"four", 0, 0, buffer, 5, nullptr), 4u) << "exactly enough";
}

TEST(FormatMessageText, AllocatesTheBufferWhenAsked) {
  LPWSTR text = nullptr;
  const DWORD_PTR arguments[] = {Text(L"world")};
  DWORD length = FormatMessageW(kFromString | kArray | FORMAT_MESSAGE_ALLOCATE_BUFFER, L"Hello, %1", 0, 0,
                                reinterpret_cast<LPWSTR>(&text), 0,
                                reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(arguments)));
  ASSERT_EQ(length, 12u);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"Hello, world");
  EXPECT_EQ(LocalFree(text), nullptr);
}

TEST(FormatMessageText, SystemMessages) {
  struct Case {
    DWORD id;
    std::wstring text;
  } cases[] = {
      {ERROR_ACCESS_DENIED, L"Access is denied.\r\n"},
      {static_cast<DWORD>(E_ACCESSDENIED), L"Access is denied.\r\n"},
      {ERROR_MOD_NOT_FOUND, L"The specified module could not be found.\r\n"},
      {static_cast<DWORD>(E_FAIL), L"Unspecified error\r\n"},
  };
  for (const Case& c : cases) {
    wchar_t buffer[128];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, c.id, 0,
                                  buffer, 128, nullptr);
    EXPECT_EQ(std::wstring(buffer, length), c.text) << c.id;
  }
  wchar_t buffer[128];
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x2BAD0000, 0, buffer, 128, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

using ModuleMessages = ResourceModuleTest;

TEST_F(ModuleMessages, ComeFromTheModulesMessageTable) {
  const DWORD_PTR arguments[] = {Text(L"3"), 10, Text(L"disk")};
  constexpr DWORD kModule = FORMAT_MESSAGE_FROM_HMODULE;
  struct Case {
    DWORD flags;
    DWORD id;
    DWORD language;
    std::wstring expected;
  } cases[] = {
      {kModule, MSG_FIRST, 0, L"The first message.\r\r\n"},
      {kModule, MSG_INSERTS, 0, L"3 of 10 items in disk  |% done"},
      {kModule, MSG_HIGH, 0, L"A high id."},
      {kModule, MSG_FIRST, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L"The first message.\r\r\n"},
      {kModule, 7, 0, L"<failed 317>"},  // ERROR_MR_MID_NOT_FOUND
      {kModule, MSG_FIRST, MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT), L"<failed 1815>"},  // ERROR_RESOURCE_LANG_NOT_FOUND
      {kModule | FORMAT_MESSAGE_FROM_SYSTEM, ERROR_ACCESS_DENIED, 0, L"Access is denied.\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromArray(c.flags, module_, c.id, arguments, c.language), c.expected) << c.id;
}

}  // namespace
