// The loader as the system relies on it: libraries found beside the program by a name
// without regard to case, one entry-point call per first load, reference counts of
// LoadLibrary, GetModuleHandleEx and FreeLibrary, pinning, the search flags, data-file
// loads and the errors of what is missing.
#include <conformance.h>

#include <string>

namespace {

// Loads small test libraries from the program's folder through the Win32 loader calls and checks
// the handles, counts and error codes that come back. The cases share kLibrary and the process's
// one table of modules, so a case must give back each reference it takes on that library, or a
// later check that it is absent fails. IsLoaded looks without taking a reference, and Attaches
// calls into the library to read how often its entry point saw the process attach. SetLastError(0)
// before a call expected to fail keeps an older error code from passing for the new one.
constexpr const WCHAR* kLibrary = L"conformance_library.dll";

using AttachCount = LONG (*)();

// The count lives in the library's own data, so it starts again at zero when the library is
// unloaded and loaded anew. A module without the export gives -1, which no real count equals. The
// module must still be loaded, since the call runs code inside it.
LONG Attaches(HMODULE hModule) {
  auto pfnCount = reinterpret_cast<AttachCount>(reinterpret_cast<void*>(GetProcAddress(hModule, "ConformanceProcessAttaches")));
  return pfnCount ? pfnCount() : -1;
}

bool IsLoaded(const WCHAR* pszName) { return GetModuleHandleW(pszName) != nullptr; }

TEST(Loader, ALibraryIsLoadedOnceAndCountedPerReference) {
  ASSERT_FALSE(IsLoaded(kLibrary));
  HMODULE hFirst = LoadLibraryW(kLibrary);
  ASSERT_NE(hFirst, nullptr) << "found in the program's folder";
  HMODULE hSecond = LoadLibraryW(L"CONFORMANCE_LIBRARY");
  EXPECT_EQ(hSecond, hFirst) << "the same module, whatever the case, with .DLL added";
  EXPECT_EQ(GetModuleHandleW(L"Conformance_Library.DLL"), hFirst);
  EXPECT_EQ(Attaches(hFirst), 1) << "the entry point sees the first load only";

  // hFirst and hSecond are one handle with two references: this call takes the count from 2 to 1,
  // and freeing hFirst takes it to 0, which unloads the library.
  EXPECT_TRUE(FreeLibrary(hSecond));
  EXPECT_TRUE(IsLoaded(kLibrary)) << "one reference is left";
  EXPECT_TRUE(FreeLibrary(hFirst));
  SetLastError(0);
  EXPECT_EQ(GetModuleHandleW(kLibrary), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(Loader, GetModuleHandleExCountsUnlessToldNot) {
  HMODULE hLibrary = LoadLibraryW(kLibrary);
  ASSERT_NE(hLibrary, nullptr);
  FARPROC pfnExport = GetProcAddress(hLibrary, "ConformanceProcessAttaches");
  ASSERT_NE(pfnExport, nullptr);

  HMODULE hFromAddress = nullptr;
  // With FROM_ADDRESS the name parameter carries an address inside the module instead of a text.
  // UNCHANGED_REFCOUNT means that no FreeLibrary is owed for hFromAddress.
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(pfnExport)), &hFromAddress));
  EXPECT_EQ(hFromAddress, hLibrary);

  HMODULE hCounted = nullptr;
  EXPECT_TRUE(GetModuleHandleExW(0, kLibrary, &hCounted));
  EXPECT_EQ(hCounted, hLibrary);
  EXPECT_TRUE(FreeLibrary(hLibrary));
  EXPECT_TRUE(IsLoaded(kLibrary)) << "GetModuleHandleExW took a reference";
  EXPECT_TRUE(FreeLibrary(hCounted));
  EXPECT_FALSE(IsLoaded(kLibrary));

  HMODULE hProgram = nullptr;
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &hProgram));
  EXPECT_EQ(hProgram, GetModuleHandleW(nullptr));

  HMODULE hInvalid = hProgram;
  SetLastError(0);
  // Pinning and leaving the count unchanged contradict each other, so the flags are refused before
  // the module matters.
  EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  nullptr, &hInvalid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The handle starts non-null so that finding it null afterwards proves the failed call cleared
  // it.
  HMODULE hMissing = hProgram;
  EXPECT_FALSE(GetModuleHandleExW(0, L"conformance_missing.dll", &hMissing));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(hMissing, nullptr);
}

TEST(Loader, APinnedLibraryStaysWhateverIsFreed) {
  // A pin lasts until the process ends, so this case has a library of its own; pinning kLibrary
  // would break the cases that expect it to be absent.
  HMODULE hPinned = LoadLibraryW(L"conformance_pinned.dll");
  ASSERT_NE(hPinned, nullptr);
  HMODULE hSame = nullptr;
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"conformance_pinned.dll", &hSame));
  EXPECT_EQ(hSame, hPinned);
  EXPECT_TRUE(FreeLibrary(hPinned));
  // One LoadLibraryW is answered by two frees. Without the pin the first would already have
  // unloaded the library, and the call to Attaches below would run into unmapped code.
  EXPECT_TRUE(FreeLibrary(hPinned));
  EXPECT_TRUE(IsLoaded(L"conformance_pinned.dll"));
  EXPECT_EQ(Attaches(hPinned), 1);
}

TEST(Loader, MissingLibrariesAndExportsAreReported) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(L"conformance_missing.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  HMODULE hLibrary = LoadLibraryW(kLibrary);
  ASSERT_NE(hLibrary, nullptr);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(hLibrary, "ConformanceMissing"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(hLibrary));
}

TEST(Loader, ATrailingDotMeansNoExtensionAndAddressesOutsideModulesHaveNone) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(L"conformance_library."), nullptr) << "a file without an extension, which does not exist";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  static int s_nNotInAModule = 0;
  void* pHeap = HeapAlloc(GetProcessHeap(), 0, 16);
  // Starts as a value that is no module's handle, so the comparison below shows that the call
  // wrote it. The later heap lookup starts from the program's handle and must replace it with
  // null.
  HMODULE hModule = reinterpret_cast<HMODULE>(&s_nNotInAModule);
  EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&s_nNotInAModule), &hModule));
  EXPECT_EQ(hModule, GetModuleHandleW(nullptr)) << "a static of the program is in the program";
  SetLastError(0);
  EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  static_cast<LPCWSTR>(pHeap), &hModule));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(hModule, nullptr);
  HeapFree(GetProcessHeap(), 0, pHeap);
}

TEST(Loader, TheSystemFolderSearchSkipsTheProgramsFolder) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  HMODULE hKernel = LoadLibraryExW(L"kernel32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  EXPECT_NE(hKernel, nullptr);
  if (hKernel) FreeLibrary(hKernel);

  // The name is appended with no separator between, so the folder's text has to end with one.
  std::wstring wsPath = conformance::ProgramFolder() + kLibrary;
  HMODULE hByPath = LoadLibraryExW(wsPath.c_str(), nullptr, 0);
  ASSERT_NE(hByPath, nullptr) << "a full path is taken as it stands";
  EXPECT_EQ(GetModuleHandleW(kLibrary), hByPath);
  EXPECT_TRUE(FreeLibrary(hByPath));
}

TEST(Loader, ModuleFileNamesAreFullPathsTruncatedToTheBuffer) {
  HMODULE hLibrary = LoadLibraryW(kLibrary);
  ASSERT_NE(hLibrary, nullptr);
  WCHAR szPath[MAX_PATH] = L"";
  DWORD cchPath = GetModuleFileNameW(hLibrary, szPath, MAX_PATH);
  std::wstring wsExpected = conformance::ProgramFolder() + kLibrary;
  EXPECT_EQ(cchPath, wsExpected.size());
  // Compared without case because the loader may report the path in another case than the one
  // built here.
  EXPECT_EQ(_wcsicmp(szPath, wsExpected.c_str()), 0) << szPath;

  WCHAR szShort[4] = L"";
  SetLastError(0);
  // A truncated result returns the buffer's size, 4, and not the length of the path; the error
  // code is what tells it from a name that fits.
  EXPECT_EQ(GetModuleFileNameW(hLibrary, szShort, 4), 4u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_TRUE(FreeLibrary(hLibrary));
}

TEST(Loader, ATruncatedModuleFileNameIsTerminated) {
  SKIP_ON_WINE("GetModuleFileNameW leaves a truncated name unterminated, as Windows XP did");
  // Filled with x so that a terminator in the last place can only have come from the call: three
  // characters and a null, although 4 is returned.
  WCHAR szShort[4] = {L'x', L'x', L'x', L'x'};
  EXPECT_EQ(GetModuleFileNameW(nullptr, szShort, 4), 4u);
  EXPECT_EQ(szShort[3], L'\0');
}

TEST(Loader, ADataFileLoadHasResourcesButNoCodeOrName) {
  std::wstring wsPath = conformance::ProgramFolder() + L"conformance_resources.dll";
  // Mapped for its resources alone: LoadStringW accepts the handle, while a lookup by name does
  // not find it. The handle still has to be freed.
  HMODULE hData = LoadLibraryExW(wsPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(hData, nullptr);
  WCHAR szText[16] = L"";
  EXPECT_EQ(LoadStringW(hData, 1, szText, 16), 5);
  EXPECT_EQ(GetModuleHandleW(L"conformance_resources.dll"), nullptr) << "a data file is no module of the process";
  EXPECT_TRUE(FreeLibrary(hData));
}

}  // namespace
