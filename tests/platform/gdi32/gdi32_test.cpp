// Drawing: device contexts and their saved states, the objects selected into them,
// stock objects, the fixed text metrics, bitmaps and the recorded block transfers, the
// system's metrics and colours.
#include <sim/gdi32.h>
#include <sim/sim.h>

#include <string>

#include <gtest/gtest.h>
#include <windows.h>

namespace {

LOGFONTW Font(LONG height, LONG weight = FW_NORMAL) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  wcscpy(font.lfFaceName, L"MS Shell Dlg");
  return font;
}

TEST(TextMetrics, EveryWidthFollowsTheOneRule) {
  struct Case {
    const char* what;
    LONG height;
    LONG weight;
    LONG cellHeight;
    LONG charWidth;
  } cases[] = {
      {"8 points", -11, FW_NORMAL, 13, 6},   {"bold 8 points", -11, FW_BOLD, 13, 7},
      {"a cell height", 20, FW_NORMAL, 20, 10}, {"9 points", -12, FW_NORMAL, 14, 7},
      {"the default size", 0, FW_NORMAL, 16, 8},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    LOGFONTW description = Font(c.height, c.weight);
    HFONT font = CreateFontIndirectW(&description);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, L"Speed & Duplex", 14, &size)) << c.what;
    EXPECT_EQ(size.cx, 14 * c.charWidth) << c.what;
    EXPECT_EQ(size.cy, c.cellHeight) << c.what;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    EXPECT_EQ(metrics.tmAveCharWidth, c.charWidth) << c.what;
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, metrics.tmHeight) << c.what;
    SelectObject(dc, previous);
    EXPECT_TRUE(DeleteObject(font)) << c.what;
  }
  SIZE system{};
  GetTextExtentPoint32W(dc, L"abc", 3, &system);
  EXPECT_EQ((std::vector<LONG>{system.cx, system.cy}), (std::vector<LONG>{24, 16})) << "a new DC holds the system font";
  DeleteDC(dc);
}

TEST(DeviceContexts, SelectedObjectsAndModesAreSavedAndRestored) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HGDIOBJ systemFont = GetCurrentObject(dc, OBJ_FONT);
  EXPECT_EQ(systemFont, GetStockObject(SYSTEM_FONT));
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetMapMode(dc, MM_LOMETRIC), MM_TEXT);
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
  EXPECT_EQ(SelectObject(dc, gui), systemFont) << "SelectObject gives the one it replaced";
  EXPECT_EQ(SaveDC(dc), 2);
  SetBkMode(dc, OPAQUE);
  EXPECT_TRUE(RestoreDC(dc, -1)) << "one state back";
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), systemFont);
  EXPECT_FALSE(RestoreDC(dc, 1)) << "that state was used up";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(SetBkMode(dc, OPAQUE), 0) << "a deleted DC";
}

TEST(DeviceContexts, AWindowsDcIsReleasedNotDeleted) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(DeleteDC(screen));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

TEST(Objects, StockObjectsStayAndASelectedObjectCannotGo) {
  EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "harmless";
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
  LOGBRUSH brush{};
  EXPECT_EQ(GetObjectW(GetStockObject(WHITE_BRUSH), sizeof brush, &brush), static_cast<int>(sizeof brush));
  EXPECT_EQ(brush.lbColor, RGB(255, 255, 255));
  EXPECT_EQ(GetStockObject(99), nullptr);

  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, red);
  EXPECT_FALSE(DeleteObject(red)) << "still selected";
  SelectObject(dc, previous);
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), 0u);
  DeleteDC(dc);
  EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
}

TEST(Objects, ObjectsLeftAliveAreCounted) {
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma");
  HDC dc = CreateCompatibleDC(nullptr);
  auto live = [](const char* what) {
    for (const auto& [kind, count] : sim::LiveObjects())
      if (kind == what) return count;
    return size_t{0};
  };
  EXPECT_EQ(live("GDI objects"), 1u);
  EXPECT_EQ(live("device contexts"), 1u);
  LOGFONTW description{};
  GetObjectW(font, sizeof description, &description);
  EXPECT_EQ(description.lfWeight, FW_BOLD);
  EXPECT_STREQ(description.lfFaceName, L"Tahoma");
  DeleteObject(font);
  DeleteDC(dc);
  EXPECT_EQ(live("GDI objects"), 0u);
  EXPECT_EQ(live("device contexts"), 0u);
}

TEST(Bitmaps, ABlockTransferIsRecordedWithItsSourceBitmap) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 65, 75);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(sim::gdi32::BitmapSize(bitmap).cx, 65);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  EXPECT_EQ(GetObjectType(previous), static_cast<DWORD>(OBJ_BITMAP)) << "the stock bitmap it held";
  EXPECT_EQ(SelectObject(screen, bitmap), nullptr) << "only a memory DC takes a bitmap";
  EXPECT_TRUE(BitBlt(screen, 10, 5, 65, 75, memory, 0, 0, SRCCOPY));
  auto drawings = sim::gdi32::Drawings();
  ASSERT_EQ(drawings.size(), 1u);
  EXPECT_EQ(drawings[0].kind, sim::gdi32::Drawing::Kind::Blit);
  EXPECT_EQ(drawings[0].bitmap, bitmap);
  EXPECT_EQ(drawings[0].rop, SRCCOPY);
  EXPECT_EQ((std::vector<LONG>{drawings[0].target.left, drawings[0].target.top, drawings[0].target.right,
                               drawings[0].target.bottom}),
            (std::vector<LONG>{10, 5, 75, 80}));
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(SystemMetrics, ThePublishedDefaults) {
  struct Case {
    int index;
    int value;
  } cases[] = {{SM_CXSCREEN, 1920}, {SM_CYSCREEN, 1080}, {SM_CXVSCROLL, 17}, {SM_CXEDGE, 2},
               {SM_CYEDGE, 2},      {SM_CXICON, 32},     {SM_CYCAPTION, 23}, {SM_CXBORDER, 1}};
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(240, 240, 240));
  EXPECT_EQ(MulDiv(8, 96, 72), 11);
  EXPECT_EQ(MulDiv(-7, 3, 2), -11) << "half away from zero";
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

}  // namespace
