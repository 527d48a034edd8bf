// LoadBitmapW and LoadImageW, and the icon resources of the ICON statement.
#include <functional>

#include "resource_module.h"
#include "resources/bitmap.h"

namespace {

using winplat::resources::FindBitmap;

using ImagesTest = ResourceModuleTest;

// Checks the bitmap and deletes it, as every bitmap made must be.
void ExpectTheLogo(HANDLE handle, const char* what) {
  auto bitmap = FindBitmap(static_cast<HBITMAP>(handle));
  ASSERT_NE(bitmap, nullptr) << what;
  EXPECT_EQ(bitmap->width, 4) << what;
  EXPECT_EQ(bitmap->height, 2) << what;
  EXPECT_EQ(bitmap->bitCount, 24) << what;
  EXPECT_EQ(bitmap->dib.size(), 40u + 2 * 12) << what << ": the header and the bits, no file header";
  EXPECT_TRUE(DeleteObject(handle)) << what;
}

TEST_F(ImagesTest, BitmapsLoadFromTheModuleAndFromFiles) {
  ExpectTheLogo(LoadBitmapW(module_, MAKEINTRESOURCEW(IDB_LOGO)), "LoadBitmapW by id");
  ExpectTheLogo(LoadBitmapW(module_, L"logo2"), "LoadBitmapW by name");
  ExpectTheLogo(LoadImageW(module_, MAKEINTRESOURCEW(IDB_LOGO), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR), "LoadImageW");
  sim::loader::InstallFile(QOR_RESOURCES_TEST_DATA "/logo.bmp", L"C:\\Program Files\\Maker\\logo.bmp");
  ExpectTheLogo(LoadImageW(nullptr, L"C:\\Program Files\\Maker\\logo.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
                "LoadImageW from a file");
  HBITMAP first = LoadBitmapW(module_, MAKEINTRESOURCEW(IDB_LOGO));
  HBITMAP second = LoadBitmapW(module_, MAKEINTRESOURCEW(IDB_LOGO));
  EXPECT_NE(first, second) << "each load makes its own bitmap";
  DeleteObject(first);
  DeleteObject(second);
}

TEST_F(ImagesTest, BitmapLoadsReportWhatIsMissing) {
  struct Case {
    const char* what;
    std::function<HANDLE()> load;
    DWORD error;
  } cases[] = {
      {"no such bitmap", [&] { return LoadBitmapW(module_, MAKEINTRESOURCEW(999)); }, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"the platform's own bitmaps", [] { return LoadBitmapW(nullptr, MAKEINTRESOURCEW(32754)); },
       ERROR_RESOURCE_NAME_NOT_FOUND},
      {"an icon file", [] { return LoadImageW(nullptr, L"C:\\app.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE); },
       ERROR_NOT_SUPPORTED},
      {"no such file", [] { return LoadImageW(nullptr, L"C:\\Missing.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE); },
       ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.load(), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

TEST_F(ImagesTest, AnIconIsAGroupDirectoryOverItsImages) {
  HRSRC group = FindResourceW(module_, MAKEINTRESOURCEW(IDI_APP), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(SizeofResource(module_, group), 6u + 14u) << "GRPICONDIR and one GRPICONDIRENTRY";
  const BYTE* directory = static_cast<const BYTE*>(LockResource(LoadResource(module_, group)));
  EXPECT_EQ(directory[2] | (directory[3] << 8), 1) << "type: icon";
  EXPECT_EQ(directory[4] | (directory[5] << 8), 1) << "count";
  EXPECT_EQ(directory[6], 16) << "width";
  WORD image = static_cast<WORD>(directory[18] | (directory[19] << 8));
  HRSRC icon = FindResourceW(module_, MAKEINTRESOURCEW(image), RT_ICON);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(SizeofResource(module_, icon), 40u + 16 * 4 + 16 * 8 + 16 * 4);
}

}  // namespace
