// Files as the system uses them: .ini options read with GetPrivateProfileIntW and
// GetPrivateProfileStringW, creation dispositions and their errors, share modes (the
// runtime's _wfsopen included), names without regard to case, and the machine's
// folders.
#include <conformance.h>

#include <share.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

// Owns a file handle and closes it at the end of the scope. Copying is deleted because two owners
// would close the same handle twice.
class File {
 public:
  explicit File(HANDLE hFile) : m_hFile(hFile) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    // A failed CreateFileW gives INVALID_HANDLE_VALUE, so there is nothing to close.
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
  }
  bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
  // Lets the object be passed straight to calls such as WriteFile; ownership stays here, so the
  // caller must not close the handle.
  operator HANDLE() const { return m_hFile; }

 private:
  HANDLE m_hFile;
};

// A folder of the case's own in the temporary folder, emptied and removed afterwards.
class Files : public testing::Test {
 protected:
  void SetUp() override {
    WCHAR szTemp[MAX_PATH] = L"";
    DWORD cchTemp = GetTempPathW(MAX_PATH, szTemp);
    ASSERT_GT(cchTemp, 0u);
    ASSERT_EQ(szTemp[cchTemp - 1], L'\\') << "the temporary folder ends with a backslash";
    // The process id keeps test programs running at the same time out of each other's folders. The
    // trailing backslash is needed by Path, which merely appends the name.
    m_wsFolder = std::wstring(szTemp) + L"QorConformance." + std::to_wstring(GetCurrentProcessId()) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(m_wsFolder.c_str(), nullptr));
  }
  void TearDown() override {
    // RemoveDirectoryW removes only an empty folder, so each file a case creates must be listed in
    // m_vMade. The results are ignored, so a listed name that was never created does no harm.
    for (const std::wstring& wsName : m_vMade) DeleteFileW(Path(wsName.c_str()).c_str());
    RemoveDirectoryW(m_wsFolder.c_str());
  }

  std::wstring Path(const WCHAR* pszName) const { return m_wsFolder + pszName; }

  void WriteBytes(const WCHAR* pszName, const std::string& sBytes) {
    // Listed before the file is created, so that it is also cleaned up when the write below fails.
    m_vMade.emplace_back(pszName);
    // Opened without sharing; the handle closes when the function returns, and the cases can then
    // open the file in their own modes.
    File cFile(CreateFileW(Path(pszName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr));
    ASSERT_TRUE(cFile.IsOpen());
    DWORD cbWritten = 0;
    ASSERT_TRUE(WriteFile(cFile, sBytes.data(), static_cast<DWORD>(sBytes.size()), &cbWritten, nullptr));
  }

  std::wstring m_wsFolder;
  std::vector<std::wstring> m_vMade;
};

TEST_F(Files, ProfileIntegersAreReadWithTheirDefaults) {
  WriteBytes(L"custom.ini",
             "[Options]\r\nHideTeam=1\r\nNegative=-5\r\nText=abc\r\nTrailing=12abc\r\nSpaced =  7 \r\n"
             "[Other]\r\nHideTeam=0\r\n");
  // The cases below hold bare pointers into these two strings, which therefore have to outlive the
  // table.
  const std::wstring wsIni = Path(L"custom.ini");
  const std::wstring wsMissing = Path(L"missing.ini");
  struct Case {
    const WCHAR* pszSection;
    const WCHAR* pszKey;
    const WCHAR* pszFile;
    UINT uExpected;
  };
  // The default is 42, a value no key holds, so it shows that the section, key or file was not
  // found. A key whose text is no number was found and gives 0 instead. -5 comes back as its
  // unsigned equivalent, 4294967291.
  const std::vector<Case> cases = {
      {L"Options", L"HideTeam", wsIni.c_str(), 1},
      {L"options", L"HIDETEAM", wsIni.c_str(), 1},  // names without regard to case
      {L"Other", L"HideTeam", wsIni.c_str(), 0},
      {L"Options", L"Negative", wsIni.c_str(), static_cast<UINT>(-5)},
      {L"Options", L"Text", wsIni.c_str(), 0},  // found, but no number
      {L"Options", L"Trailing", wsIni.c_str(), 12},
      {L"Options", L"Spaced", wsIni.c_str(), 7},
      {L"Options", L"Missing", wsIni.c_str(), 42},
      {L"Missing", L"HideTeam", wsIni.c_str(), 42},
      {L"Options", L"HideTeam", wsMissing.c_str(), 42},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPrivateProfileIntW(c.pszSection, c.pszKey, 42, c.pszFile), c.uExpected)
        << c.pszSection << L"/" << c.pszKey;
}

TEST_F(Files, ProfilesInUtf16AndWholeSections) {
  // FF FE is the byte order mark of little-endian UTF-16.
  std::string sUtf16("\xFF\xFE", 2);
  // Widens each character by adding a zero high byte, so a becomes 61 00. This is right only for
  // ASCII text.
  for (char ch : std::string("; a comment\r\n[Options]\r\nHideLink=1\r\nHideLink=2\r\nName=x\r\n"))
    sUtf16 += std::string{ch, '\0'};
  WriteBytes(L"unicode.ini", sUtf16);
  const std::wstring wsIni = Path(L"unicode.ini");
  EXPECT_EQ(GetPrivateProfileIntW(L"Options", L"HideLink", 9, wsIni.c_str()), 1u) << "the first of two entries";

  WCHAR szSection[64];
  DWORD cchSection = GetPrivateProfileSectionW(L"Options", szSection, 64, wsIni.c_str());
  // The returned length leaves out the last terminator of the list, hence the + 1. The entries
  // take 11, 11 and 7 characters with their own terminators, 29 in all, and the closing one makes
  // 30.
  EXPECT_EQ(std::wstring(szSection, cchSection + 1), std::wstring(L"HideLink=1\0HideLink=2\0Name=x\0", 30));
  WCHAR szKeys[64];
  // A null key name asks for the names of all keys in the section, again as a list closed by an
  // extra terminator.
  DWORD cchKeys = GetPrivateProfileStringW(L"Options", nullptr, L"", szKeys, 64, wsIni.c_str());
  EXPECT_EQ(std::wstring(szKeys, cchKeys + 1), std::wstring(L"HideLink\0HideLink\0Name\0", 24))
      << "the key names as they stand";
}

TEST_F(Files, ProfileStringsAreWrittenReadAndTruncated) {
  // The file is created by the profile call and not by WriteBytes, so its name must be listed here
  // for the clean-up.
  m_vMade.emplace_back(L"written.ini");
  const std::wstring wsIni = Path(L"written.ini");
  ASSERT_TRUE(WritePrivateProfileStringW(L"Section", L"Key", L"Value", wsIni.c_str()));
  WCHAR szValue[16] = L"";
  EXPECT_EQ(GetPrivateProfileStringW(L"Section", L"Key", L"dflt", szValue, 16, wsIni.c_str()), 5u);
  EXPECT_EQ(std::wstring(szValue), L"Value");
  EXPECT_EQ(GetPrivateProfileStringW(L"Section", L"Other", L"dflt", szValue, 16, wsIni.c_str()), 4u);
  EXPECT_EQ(std::wstring(szValue), L"dflt");
  WCHAR szShort[4] = L"";
  // The size of 4 includes the terminator, which leaves three characters of Value.
  EXPECT_EQ(GetPrivateProfileStringW(L"Section", L"Key", L"", szShort, 4, wsIni.c_str()), 3u);
  EXPECT_EQ(std::wstring(szShort), L"Val") << "truncated to the buffer, terminated";
  // The key exists but its text has no leading number, so the result is 0 and not the default of
  // 3.
  EXPECT_EQ(GetPrivateProfileIntW(L"Section", L"Key", 3, wsIni.c_str()), 0u);
}

TEST_F(Files, CreationDispositionsAndTheirErrors) {
  WriteBytes(L"Existing.TXT", "data");
  struct Case {
    const WCHAR* pszName;
    DWORD dwDisposition;
    bool bOpens;
    DWORD dwError;
  };
  // OPEN_ALWAYS succeeds on an existing file and still reports ERROR_ALREADY_EXISTS, so an error
  // code alone does not mean failure. A missing file and a missing folder give different errors.
  // None of these cases creates a file, so there is nothing to list for the clean-up.
  const std::vector<Case> cases = {
      {L"existing.txt", OPEN_EXISTING, true, ERROR_SUCCESS},  // names without regard to case
      {L"existing.txt", CREATE_NEW, false, ERROR_FILE_EXISTS},
      {L"existing.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {L"missing.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {L"missing\\file.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
      {L"missing\\file.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Set to a value that no case expects, so that even ERROR_SUCCESS must have been stored by the
    // call itself.
    SetLastError(ERROR_INVALID_DATA);
    File cFile(CreateFileW(Path(c.pszName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           c.dwDisposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_EQ(cFile.IsOpen(), c.bOpens) << c.pszName << L" " << c.dwDisposition;
    EXPECT_EQ(GetLastError(), c.dwError) << c.pszName << L" " << c.dwDisposition;
  }
  m_vMade.emplace_back(L"Fresh.txt");
  SetLastError(ERROR_INVALID_DATA);
  File cFresh(CreateFileW(Path(L"Fresh.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr));
  EXPECT_TRUE(cFresh.IsOpen());
  // CREATE_ALWAYS found no earlier file to replace, so it reports plain success.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST_F(Files, ShareModesRefuseWhatTheFirstOpenerDenies) {
  WriteBytes(L"shared.txt", "data");
  const std::wstring wsPath = Path(L"shared.txt");
  // Returns a bare handle; each caller wraps it in a File, which closes it.
  auto Open = [&wsPath](DWORD dwAccess, DWORD dwShare) {
    return CreateFileW(wsPath.c_str(), dwAccess, dwShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  {
    // The block closes these handles before the log is opened below. A reader that shares only
    // reading would refuse the log its write access.
    File cReader(Open(GENERIC_READ, FILE_SHARE_READ));
    ASSERT_TRUE(cReader.IsOpen());
    File cSecondReader(Open(GENERIC_READ, FILE_SHARE_READ));
    EXPECT_TRUE(cSecondReader.IsOpen());
    // The writer itself shares everything; it is refused because the open readers do not share
    // writing.
    File cWriter(Open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_FALSE(cWriter.IsOpen());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  {
    // The log's own way of opening: other readers welcome, other writers not.
    FILE* pLog = _wfsopen(wsPath.c_str(), L"a+", _SH_DENYWR);
    ASSERT_NE(pLog, nullptr);
    // The log holds write access, so a reader must share writing to get in, even though it only
    // reads.
    File cReader(Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_TRUE(cReader.IsOpen());
    File cWriter(Open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_FALSE(cWriter.IsOpen());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(_wfsopen(wsPath.c_str(), L"a+", _SH_DENYWR), nullptr) << "a second log is refused";
    fclose(pLog);
  }
  // Asks for the file with no sharing at all, which succeeds only when every earlier handle is
  // closed, the log's included.
  File cAfter(Open(GENERIC_WRITE, 0));
  EXPECT_TRUE(cAfter.IsOpen()) << "the denial ends with the handle";
}

TEST_F(Files, FindingAndAttributes) {
  WriteBytes(L"one.log", "1");
  WriteBytes(L"two.log", "2");
  WIN32_FIND_DATAW cFound{};
  HANDLE hFind = FindFirstFileW(Path(L"*.log").c_str(), &cFound);
  ASSERT_NE(hFind, INVALID_HANDLE_VALUE);
  // FindFirstFileW has already delivered the first match, so the count starts at 1.
  int nFound = 1;
  while (FindNextFileW(hFind, &cFound)) ++nFound;
  // The loop ends on any failure; this code tells the normal end from a real error. It is read
  // before FindClose, which could change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(hFind));
  EXPECT_EQ(nFound, 2);

  // A pattern without a match gives no search handle, so there is none to close.
  EXPECT_EQ(FindFirstFileW(Path(L"*.none").c_str(), &cFound), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_EQ(GetFileAttributesW(Path(L"missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  DWORD dwFolder = GetFileAttributesW(m_wsFolder.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without this check a failed call would pass for a
  // folder.
  ASSERT_NE(dwFolder, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(dwFolder & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // The same property makes this line prove that the file was found under its upper-case name: a
  // failure would have the folder bit set.
  EXPECT_EQ(GetFileAttributesW(Path(L"ONE.LOG").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(Folders, TheSystemFolderAndBufferSizes) {
  WCHAR szSystem[MAX_PATH] = L"";
  UINT cchSystem = GetSystemDirectoryW(szSystem, MAX_PATH);
  ASSERT_GT(cchSystem, 0u);
  std::wstring wsSystem(szSystem, cchSystem);
  // The last nine characters are compared without regard to case, since only the folder's name
  // matters here and not its spelling or drive.
  EXPECT_EQ(_wcsicmp(wsSystem.substr(wsSystem.size() - 9).c_str(), L"\\system32"), 0) << wsSystem;
  WCHAR szTiny[2] = L"";
  // On success the result leaves out the terminator, but a size that is needed includes it: a path
  // of 19 characters gives 19, then 20.
  EXPECT_EQ(GetSystemDirectoryW(szTiny, 2), cchSystem + 1) << "too small: the size it needs, with the terminator";
  // The same rule holds for the temporary folder. The system path was copied to wsSystem above, so
  // its buffer can be reused.
  EXPECT_EQ(GetTempPathW(0, nullptr), GetTempPathW(MAX_PATH, szSystem) + 1);
}

}  // namespace
