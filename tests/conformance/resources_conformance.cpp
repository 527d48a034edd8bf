// Strings, messages and version information as the system reads them: LoadStringW
// into a buffer and by pointer, FormatMessageW with numbered inserts, their printf
// specs and the limits of its result, and the fixed and string parts of a module's
// version resource.
#include <conformance.h>

#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// The resource module beside the program, loaded as the system loads its language
// libraries.
class Resources : public testing::Test {
 protected:
  // A failed assertion here skips the case's body, so the cases can use m_hModule without testing
  // it again.
  void SetUp() override {
    std::wstring wsPath = conformance::ProgramFolder() + L"conformance_resources.dll";
    // Loaded as a data file, the module is mapped without running its entry point or binding its
    // imports. The handle serves resource calls, not GetProcAddress.
    m_hModule = LoadLibraryExW(wsPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_hModule, nullptr);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the handle may still be
    // null here.
    if (m_hModule) FreeLibrary(m_hModule);
  }

  HMODULE m_hModule = nullptr;
};

// Strings are stored in blocks of sixteen, with id n in block n / 16 + 1. Ids 1 and 4 therefore
// share block 1, id 17 falls in block 2, and id 99 would need block 7.
TEST_F(Resources, LoadStringCopiesTruncatesAndLends) {
  struct Case {
    UINT uId;
    // The size counts characters and includes the terminator, while the result leaves it out: a
    // size of 3 holds "He" and its terminator, and the call returns 2.
    int cchBuffer;
    int nExpected;
    const WCHAR* pszText;
  };
  const std::vector<Case> cases = {
      {1, 16, 5, L"Hello"},
      {17, 32, 12, L"Second block"},
      {1, 3, 2, L"He"},  // as much as fits, terminated
      {1, 6, 5, L"Hello"},
      {1, 1, 0, L""},  // room for the terminator only
      {4, 16, 0, L""},   // in a block, but absent
      {99, 16, 0, L""},  // in no block
  };
  for (const Case& c : cases) {
    WCHAR szBuffer[32];
    // Emptied for each case, so the ids without a string compare equal to an empty text even if
    // the call leaves the buffer alone.
    szBuffer[0] = L'\0';
    EXPECT_EQ(LoadStringW(m_hModule, c.uId, szBuffer, c.cchBuffer), c.nExpected) << c.uId;
    EXPECT_EQ(std::wstring(szBuffer), c.pszText) << c.uId;
  }

  const WCHAR* pszLent = nullptr;
  // With a size of 0 the third argument is taken as the address of a pointer, hence the cast.
  // Resource strings carry a length and need not end in a terminator, so the text has to be built
  // from the returned count. The pointer leads into the mapped module and ends with it.
  int cchLent = LoadStringW(m_hModule, 2, reinterpret_cast<LPWSTR>(&pszLent), 0);
  ASSERT_NE(pszLent, nullptr);
  EXPECT_EQ(std::wstring(pszLent, static_cast<size_t>(cchLent)), L"%1 has %2!d! ports")
      << "a zero-sized buffer receives a pointer to the resource itself";
}

TEST_F(Resources, FormatMessageFillsLoadedTemplatesFromAnArgumentArray) {
  WCHAR szTemplate[64] = L"";
  ASSERT_GT(LoadStringW(m_hModule, 2, szTemplate, 64), 0);
  // Each insert takes one pointer-sized slot: %1 reads the first as a string pointer, and %2!d!
  // reads the second as the number 4.
  DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(L"Adapter"), 4};
  WCHAR szText[64] = L"";
  // FORMAT_MESSAGE_ARGUMENT_ARRAY changes the meaning of the last parameter from a va_list to a
  // plain array of slots, which is why the array is cast. The count of 19 is the length of the
  // text without its terminator.
  DWORD cch = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, szTemplate, 0, 0, szText, 64,
                             reinterpret_cast<va_list*>(args));
  EXPECT_EQ(std::wstring(szText), L"Adapter has 4 ports");
  EXPECT_EQ(cch, 19u);

  ASSERT_GT(LoadStringW(m_hModule, 3, szTemplate, 64), 0);
  // The code is given as four hex digits and expected as eight, so this also covers zero padding
  // and upper case in the template's own spec.
  DWORD_PTR status[] = {reinterpret_cast<DWORD_PTR>(L"up"), 0xBEEF};
  FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, szTemplate, 0, 0, szText, 64,
                 reinterpret_cast<va_list*>(status));
  EXPECT_EQ(std::wstring(szText), L"Status: up, code 0x0000BEEF");
}

// The two failures tell apart what is missing: a type that exists without the asked name gives
// ERROR_RESOURCE_NAME_NOT_FOUND, and a type the module lacks altogether gives
// ERROR_RESOURCE_TYPE_NOT_FOUND.
TEST_F(Resources, ResourcesAreFoundByTypeAndName) {
  HRSRC hVersion = FindResourceW(m_hModule, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));  // RT_VERSION
  ASSERT_NE(hVersion, nullptr);
  EXPECT_GT(SizeofResource(m_hModule, hVersion), 0u);
  // LoadResource and LockResource lead to memory of the mapped module, so there is nothing to
  // unlock or free; the data goes when TearDown unloads it.
  HGLOBAL hData = LoadResource(m_hModule, hVersion);
  ASSERT_NE(hData, nullptr);
  EXPECT_NE(LockResource(hData), nullptr);

  SetLastError(0);
  EXPECT_EQ(FindResourceW(m_hModule, MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(16)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  SetLastError(0);
  EXPECT_EQ(FindResourceW(m_hModule, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(2)), nullptr);  // RT_BITMAP
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

TEST(FormatMessage, InsertsEscapesAndBuffers) {
  // The third slot holds the number itself, not a pointer, so a template may use %3 only with a
  // numeric spec. A bare %3 would default to !s! and take 42 for an address.
  DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(L"one"), reinterpret_cast<DWORD_PTR>(L"two"), 42};
  struct Case {
    const WCHAR* pszTemplate;
    const WCHAR* pszExpected;
  };
  // An insert without a spec is a string. 42 gives 2a under !x! and is padded to five places under
  // !5d!. %n becomes CR LF and %r a CR alone, %0 ends the message where it stands, and a percent
  // sign before a space, a full stop or an exclamation mark yields that character.
  const std::vector<Case> cases = {
      {L"%2 before %1", L"two before one"},
      {L"%1!s!|%3!d!|%3!x!|%3!5d!", L"one|42|2a|   42"},
      {L"100%% sure", L"100% sure"},
      {L"line%nnext", L"line\r\nnext"},
      {L"kept%0 dropped", L"kept"},
      {L"%1%2", L"onetwo"},
      {L"a% b%.c%!", L"a b.c!"},
      {L"cr%rlf", L"cr\rlf"},
      {L"[%1!-5s!|%3!04d!]", L"[one  |0042]"},
  };
  for (const Case& c : cases) {
    WCHAR szText[64] = L"";
    DWORD cch = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, c.pszTemplate, 0, 0,
                               szText, 64, reinterpret_cast<va_list*>(args));
    EXPECT_EQ(std::wstring(szText), c.pszExpected) << c.pszTemplate;
    EXPECT_EQ(cch, std::wstring(c.pszExpected).size()) << c.pszTemplate;
  }

  WCHAR szKept[32] = L"";
  // With inserts ignored, %1 is copied as text and no argument is read, so the null argument list
  // is allowed.
  FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, L"%1 stays", 0, 0, szKept, 32, nullptr);
  EXPECT_EQ(std::wstring(szKept), L"%1 stays");

  // "one and two" takes 11 characters and a terminator, 12 in all, against the 4 offered. The call
  // fails as a whole with 0 rather than returning a shortened text.
  WCHAR szSmall[4] = L"";
  SetLastError(0);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, L"%1 and %2", 0, 0, szSmall, 4,
                           reinterpret_cast<va_list*>(args)),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  LPWSTR pszAllocated = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer parameter is the address of a pointer that
  // receives the block, and the size is a minimum, here 0. The block then belongs to the caller,
  // who frees it with LocalFree.
  DWORD cch = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                             L"%1-%2", 0, 0, reinterpret_cast<LPWSTR>(&pszAllocated), 0,
                             reinterpret_cast<va_list*>(args));
  ASSERT_NE(pszAllocated, nullptr);
  EXPECT_EQ(std::wstring(pszAllocated), L"one-two");
  EXPECT_EQ(cch, 7u);
  // LocalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(LocalFree(pszAllocated), nullptr);
}

// One string argument and nothing after it, so a spec that reads a second argument
// reads past the array (and the sanitizer build says so).
const DWORD_PTR kOneText[] = {reinterpret_cast<DWORD_PTR>(L"A")};

// Taking the buffer as a reference to an array of 64 lets the compiler reject other sizes, so the
// 64 passed on matches what the caller owns.
DWORD FromOneText(const WCHAR* pszTemplate, WCHAR (&szText)[64]) {
  return FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, pszTemplate, 0, 0, szText, 64,
                        reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(kOneText)));
}

// Without the array flag the arguments come from a real va_list, whose address is passed. A failed
// call returns 0 and so yields an empty string, which differs from the expected text.
std::wstring FromVaList(const WCHAR* pszTemplate, ...) {
  va_list vaArgs;
  va_start(vaArgs, pszTemplate);
  WCHAR szText[64] = L"";
  DWORD cch = FormatMessageW(FORMAT_MESSAGE_FROM_STRING, pszTemplate, 0, 0, szText, 64, &vaArgs);
  va_end(vaArgs);
  return std::wstring(szText, cch);
}

// Specs that name a second conversion, or none, would read arguments the caller never
// passed; they are refused before any argument is read.
const std::vector<const WCHAR*> kRefusedSpecs = {
    L"%1!x%x%x%s!", L"%1!s%s!", L"%1!n!", L"%1!!", L"%1!-!", L"%1!5!", L"%1!hq!",
};

TEST(FormatMessage, AnInsertSpecIsOneConversionWithItsLiteralText) {
  struct Case {
    const WCHAR* pszTemplate;
    const WCHAR* pszExpected;
  };
  // Between the exclamation marks stands one printf conversion, and what follows it is copied. In
  // %1%1!sG! the first insert gives A, the second gives A and then the literal G, hence AAG.
  const std::vector<Case> cases = {
      {L"%1%1!sG!", L"AAG"},
      {L"%1!5s!|", L"    A|"},
      {L"[%1!-3s!x]", L"[A  x]"},
      {L"%1!s, and more text!", L"A, and more text"},
  };
  for (const Case& c : cases) {
    WCHAR szText[64] = L"";
    DWORD cch = FromOneText(c.pszTemplate, szText);
    EXPECT_EQ(std::wstring(szText, cch), c.pszExpected) << c.pszTemplate;
  }
  EXPECT_EQ(FromVaList(L"%1!sG!", L"A"), L"AG") << "a va_list is read as the conversion says";
}

TEST(FormatMessage, ASpecThatWouldReadMoreIsRefused) {
  SKIP_ON_WINE("FormatMessageW formats a spec of several conversions, or none, reading arguments never passed");
  for (const WCHAR* pszTemplate : kRefusedSpecs) {
    WCHAR szText[64] = L"";
    // Cleared before each spec: they all expect the same error, so a value left by the previous
    // one would hide a call that sets none.
    SetLastError(0);
    EXPECT_EQ(FromOneText(pszTemplate, szText), 0u) << pszTemplate;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << pszTemplate;
  }
}

// A refused spec is the caller's error, which FormatMessageW returns; the runtime's
// invalid-parameter handler, the program's or the default one that ends the process,
// never sees it.
int g_nInvalidParameters = 0;
// Its parameters and calling convention must match _invalid_parameter_handler. It returns instead
// of ending the process, so a wrong call shows up in the count and the case runs on.
void __cdecl RecordInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, uintptr_t) {
  ++g_nInvalidParameters;
}

// The specs are tried under two handlers. The recording one counts calls; under the default one a
// call would end the process, so reaching the end of the second round is itself part of the check.
TEST(FormatMessage, ARefusedSpecNeverReachesTheRuntimesHandler) {
  SKIP_ON_WINE("msvcrt.dll has no _set_invalid_parameter_handler, so no handler of the program is called");
  g_nInvalidParameters = 0;
  // Setting a handler is also how the previous one is obtained, to be put back at the end.
  _invalid_parameter_handler pfnPrevious = _set_invalid_parameter_handler(RecordInvalidParameter);
  // The cast gives both items one type; a bare nullptr would leave the list's element type
  // undeducible.
  for (_invalid_parameter_handler pfnHandler : {RecordInvalidParameter, static_cast<_invalid_parameter_handler>(nullptr)}) {
    _set_invalid_parameter_handler(pfnHandler);
    for (const WCHAR* pszTemplate : kRefusedSpecs) {
      WCHAR szText[64] = L"";
      SetLastError(0);
      EXPECT_EQ(FromOneText(pszTemplate, szText), 0u) << pszTemplate;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << pszTemplate;
    }
  }
  // The handler is shared by the whole process and the loop ends with the default one installed,
  // so it is restored for the cases that follow.
  _set_invalid_parameter_handler(pfnPrevious);
  EXPECT_EQ(g_nInvalidParameters, 0);
}

// The text formatted into a buffer of 64 characters or into an allocated one, or the
// error; an allocation that fails leaves the caller's pointer NULL.
std::wstring FormatField(const WCHAR* pszTemplate, bool bAllocate) {
  // %1 is the text A and %2 the number 7 in the templates that come here.
  const DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(L"A"), 7};
  DWORD dwFlags = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY;
  va_list* pArgs = reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(args));
  SetLastError(0);
  if (!bAllocate) {
    WCHAR szText[64] = L"";
    DWORD cch = FormatMessageW(dwFlags, pszTemplate, 0, 0, szText, 64, pArgs);
    // An error is turned into text such as "<error 122>", so one expected string can stand for
    // either a result or a failure.
    return cch ? std::wstring(szText, cch) : L"<error " + std::to_wstring(GetLastError()) + L">";
  }
  LPWSTR pszAllocated = nullptr;
  DWORD cch = FormatMessageW(dwFlags | FORMAT_MESSAGE_ALLOCATE_BUFFER, pszTemplate, 0, 0,
                             reinterpret_cast<LPWSTR>(&pszAllocated), 0, pArgs);
  // Read at once, before building strings or freeing memory could change it.
  DWORD dwError = GetLastError();
  // A failure that still hands out a block gets a text of its own, which no case expects, so the
  // leak is reported rather than taken for a plain error.
  if (!cch) return pszAllocated ? L"<a block left behind>" : L"<error " + std::to_wstring(dwError) + L">";
  std::wstring wsText(pszAllocated, cch);
  LocalFree(pszAllocated);
  return wsText;
}

// The template is borrowed, so a string it points into must outlive the case. The expected text is
// owned, because the long ones are built at run time.
struct FieldCase {
  const WCHAR* pszTemplate;
  bool bAllocate;
  std::wstring wsExpected;
};

// A field is formatted as printf formats it, as far as the result can hold it.
TEST(FormatMessage, AWideFieldFillsTheResultItFitsIn) {
  // A width pads and a precision does not lengthen a string. The first template needs far more
  // than 64 characters and fails, while the second leaves A as it is. For a number, a precision
  // sets the least count of digits: 7 under .40000 becomes 39999 zeros and the 7. These 40000
  // characters take 80000 bytes, within the limit for an allocated result.
  const std::vector<FieldCase> cases = {
      {L"%1!999999999s!", false, L"<error 122>"},  // ERROR_INSUFFICIENT_BUFFER
      {L"%1!.999999999s!", false, L"A"},            // a precision only cuts a text
      {L"%1!40000s!", true, std::wstring(39999, L' ') + L"A"},
      {L"%2!.40000d!", true, std::wstring(39999, L'0') + L"7"},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(FormatField(c.pszTemplate, c.bAllocate), c.wsExpected) << c.pszTemplate;
}

// An allocated result is at most 128K bytes; a longer one fails with ERROR_MORE_DATA,
// however wide its fields, without asking for their memory.
TEST(FormatMessage, AnAllocatedResultOver128KBytesFails) {
  SKIP_ON_WINE("FormatMessageW allocates a result of any length, where one over 128K bytes fails with ERROR_MORE_DATA");
  // 70000 characters are 140000 bytes, over the limit of 131072. The string is declared before the
  // cases because the last of them points into it, and it shows that plain text is limited like a
  // wide field.
  const std::wstring wsLong(70000, L'x');
  const std::vector<FieldCase> cases = {
      {L"%1!70000s!", true, L"<error 234>"},
      {L"%1!999999999s!", true, L"<error 234>"},
      {L"%2!.999999999d!", true, L"<error 234>"},
      {wsLong.c_str(), true, L"<error 234>"},
  };
  // The template is cut to 20 characters in the failure message, since one of them is 70000 long.
  for (const FieldCase& c : cases)
    EXPECT_EQ(FormatField(c.pszTemplate, c.bAllocate), c.wsExpected) << std::wstring(c.pszTemplate).substr(0, 20);
}

// A count of 0 reads like a failure, so a caller would not think of freeing anything; the pointer
// must therefore stay null.
TEST(FormatMessage, AnEmptyAllocatedResultLeavesNoBlock) {
  for (const WCHAR* pszTemplate : {L"", L"%0 dropped"}) {
    LPWSTR pszAllocated = nullptr;
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, pszTemplate, 0, 0,
                             reinterpret_cast<LPWSTR>(&pszAllocated), 0, nullptr),
              0u)
        << pszTemplate;
    EXPECT_EQ(pszAllocated, nullptr) << pszTemplate;
    // Reached with a block only when the expectation above has failed.
    if (pszAllocated) LocalFree(pszAllocated);
  }
}

TEST(FormatMessage, SystemMessagesEndTheirLine) {
  LPWSTR pszText = nullptr;
  // Inserts are ignored because a system message may contain some, and no arguments are given for
  // them.
  DWORD cch = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                             nullptr, ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                             reinterpret_cast<LPWSTR>(&pszText), 0, nullptr);
  // Stops the case before the last two characters are taken: with a count below 2 the subtraction
  // would wrap around.
  ASSERT_GT(cch, 2u);
  ASSERT_NE(pszText, nullptr);
  std::wstring wsText(pszText, cch);
  EXPECT_EQ(wsText.substr(wsText.size() - 2), L"\r\n");
  LocalFree(pszText);

  SetLastError(0);
  WCHAR szText[64] = L"";
  // An id without a message gives 0 characters and an error that names the missing message.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 0x2FFFFFFF, 0, szText,
                           64, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

// The size is asked first, then the block is read, then queried. The pointers that VerQueryValueW
// returns lead into info, so they hold only as long as it does and are not freed.
TEST(VersionInfo, TheFixedPartAndTheStringsAreFound) {
  std::wstring wsPath = conformance::ProgramFolder() + L"conformance_resources.dll";
  // Starts at 1 so that the check below proves the call wrote 0.
  DWORD dwHandle = 1;
  DWORD cbInfo = GetFileVersionInfoSizeW(wsPath.c_str(), &dwHandle);
  ASSERT_GT(cbInfo, 0u);
  EXPECT_EQ(dwHandle, 0u);
  std::vector<BYTE> info(cbInfo);
  ASSERT_TRUE(GetFileVersionInfoW(wsPath.c_str(), 0, cbInfo, info.data()));

  VS_FIXEDFILEINFO* pFixed = nullptr;
  UINT cbFixed = 0;
  // A single backslash names the root block, which is the fixed part.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<LPVOID*>(&pFixed), &cbFixed));
  EXPECT_EQ(cbFixed, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(pFixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(pFixed->dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(pFixed->dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(pFixed->dwProductVersionMS, 0x00050006u);

  LPWSTR pszValue = nullptr;
  UINT cchValue = 0;
  // The middle of the path is the language followed by the code page, both in hex: 0409 and 04b0.
  // The Translation value below holds the same pair, which is how a program finds the table's
  // name.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904b0\\FileVersion",
                             reinterpret_cast<LPVOID*>(&pszValue), &cchValue));
  EXPECT_EQ(std::wstring(pszValue), L"1.2.3.4");
  EXPECT_FALSE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904b0\\Missing", reinterpret_cast<LPVOID*>(&pszValue),
                              &cchValue));

  DWORD* pdwTranslation = nullptr;
  UINT cbTranslation = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&pdwTranslation),
                             &cbTranslation));
  EXPECT_EQ(cbTranslation, 4u);
  EXPECT_EQ(*pdwTranslation, 0x04B00409u) << "the language in the low word, the code page in the high one";

  SetLastError(0);
  EXPECT_EQ(GetFileVersionInfoSizeW((conformance::ProgramFolder() + L"conformance_missing.dll").c_str(), &dwHandle),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
