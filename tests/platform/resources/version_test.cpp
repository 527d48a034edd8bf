// GetFileVersionInfoSizeW, GetFileVersionInfoW and VerQueryValueW, and the version
// library that offers them.
#include <sim/files.h>

#include <string>
#include <vector>

#include "resource_module.h"

namespace {

using VersionTest = ResourceModuleTest;

std::vector<BYTE> VersionInfo(LPCWSTR path) {
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSizeW(path, &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> info(size);
  if (size && !GetFileVersionInfoW(path, 0, size, info.data())) info.clear();
  return info;
}

TEST_F(VersionTest, TheFixedInformationHoldsBothVersions) {
  std::vector<BYTE> info = VersionInfo(kModulePath);
  ASSERT_FALSE(info.empty()) << GetLastError();
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<LPVOID*>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwStrucVersion, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionMS, (10u << 16) | 0u);
  EXPECT_EQ(fixed->dwProductVersionLS, (14393u << 16) | 479u);
  EXPECT_EQ(fixed->dwFileVersionMS, (1u << 16) | 2u);
  EXPECT_EQ(fixed->dwFileVersionLS, (3u << 16) | 4u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileOS, 0x00040004u);
  EXPECT_EQ(fixed->dwFileType, 2u);
}

TEST_F(VersionTest, VerQueryValueFindsTextsAndTranslations) {
  std::vector<BYTE> info = VersionInfo(kModulePath);
  ASSERT_FALSE(info.empty());
  struct Case {
    const wchar_t* path;
    std::wstring text;
  } texts[] = {
      {L"\\StringFileInfo\\040904b0\\FileVersion", L"1.2.3.4"},
      {L"\\StringFileInfo\\040904b0\\ProductVersion", L"10.0.14393.479"},
      {L"\\stringfileinfo\\040904B0\\companyname", L"Test Maker"},
      {L"StringFileInfo\\040904b0\\FileDescription", L"Resource test module"},
  };
  for (const Case& c : texts) {
    wchar_t* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), c.path, reinterpret_cast<LPVOID*>(&value), &length)) << c.path;
    EXPECT_EQ(length, c.text.size() + 1) << c.path << ": characters with the terminator";
    EXPECT_EQ(std::wstring(value), c.text) << c.path;
  }

  DWORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation), &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(LOWORD(*translation), 0x0409);
  EXPECT_EQ(HIWORD(*translation), 1200);

  for (const wchar_t* missing : {L"\\StringFileInfo\\040904b0\\Missing", L"\\StringFileInfo\\04070000\\FileVersion",
                                 L"\\NoSuchBlock"}) {
    LPVOID value = nullptr;
    SetLastError(0);
    EXPECT_FALSE(VerQueryValueW(info.data(), missing, &value, &length)) << missing;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND)) << missing;
  }
}

TEST_F(VersionTest, FilesWithoutVersionInformation) {
  sim::files::WriteText(L"C:\\Program Files\\Maker\\readme.txt", L"no module");
  struct Case {
    const wchar_t* path;
    DWORD error;
  } cases[] = {
      {L"C:\\Program Files\\Maker\\Missing.dll", ERROR_FILE_NOT_FOUND},
      {L"C:\\Program Files\\Maker\\readme.txt", ERROR_BAD_EXE_FORMAT},
      {L"C:\\Windows\\System32\\version.dll", ERROR_FILE_NOT_FOUND},  // built in: no file
  };
  for (const Case& c : cases) {
    DWORD handle = 1;
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(c.path, &handle), 0u) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
  }
}

TEST_F(VersionTest, AShortBufferGetsWhatFits) {
  std::vector<BYTE> whole = VersionInfo(kModulePath);
  ASSERT_GT(whole.size(), 16u);
  std::vector<BYTE> part(16, 0xEE);
  ASSERT_TRUE(GetFileVersionInfoW(kModulePath, 0, 8, part.data()));
  EXPECT_TRUE(std::equal(part.begin(), part.begin() + 8, whole.begin()));
  EXPECT_EQ(part[8], 0xEE);
}

TEST(VersionLibrary, IsASystemLibrary) {
  for (const wchar_t* name : {L"C:\\Windows\\System32\\version.dll", L"Version.dll", L"VERSION"}) {
    HMODULE version = LoadLibraryW(name);
    ASSERT_NE(version, nullptr) << name;
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(version, "GetFileVersionInfoSizeW")),
              reinterpret_cast<void*>(&GetFileVersionInfoSizeW))
        << name;
    EXPECT_NE(GetProcAddress(version, "GetFileVersionInfoW"), nullptr) << name;
    EXPECT_NE(GetProcAddress(version, "VerQueryValueW"), nullptr) << name;
    EXPECT_TRUE(FreeLibrary(version));
  }
}

}  // namespace
