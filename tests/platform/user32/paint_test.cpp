// Painting and the window's device contexts, cursors and icons.
#include <sim/gdi32.h>
#include <sim/loader.h>
#include <sim/user32.h>

#include "dialog_ids.h"
#include "recording_windows.h"

namespace {

using wintest::OwnedWindow;
using wintest::RecordingClass;

TEST(Painting, BeginPaintTakesTheUpdateRegionAndErasesWithTheClassBrush) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.lpfnWndProc = DefWindowProcW;
  description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  description.lpszClassName = L"Painted";
  ASSERT_TRUE(RegisterClassExW(&description));
  OwnedWindow window(CreateWindowExW(0, L"Painted", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, nullptr, nullptr,
                                     nullptr, nullptr));
  wintest::Pump();
  RECT update;
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "the first WM_PAINT validated it";
  RECT part{10, 10, 20, 20};
  InvalidateRect(window, &part, TRUE);
  ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
  EXPECT_TRUE(EqualRect(&update, &part));
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(EqualRect(&paint.rcPaint, &part));
  EXPECT_FALSE(paint.fErase) << "WM_ERASEBKGND erased with the class brush";
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
  EndPaint(window, &paint);
  auto drawings = sim::gdi32::Drawings();
  ASSERT_FALSE(drawings.empty());
  EXPECT_EQ(drawings.back().kind, sim::gdi32::Drawing::Kind::Fill);
  EXPECT_EQ(drawings.back().window, window.get());
  EXPECT_EQ(drawings.back().color, GetSysColor(COLOR_WINDOW));
  DestroyWindow(window);
  UnregisterClassW(L"Painted", nullptr);
}

TEST(Painting, UpdateWindowPaintsAtOnceAndHiddenWindowsGetNoPaint) {
  RecordingClass recorder;
  OwnedWindow window(recorder.Create(WS_POPUP));
  InvalidateRect(window, nullptr, FALSE);
  wintest::Pump();
  EXPECT_TRUE(recorder.MessagesOf(window, {WM_PAINT}).empty()) << "hidden";
  ShowWindow(window, SW_SHOWNA);
  recorder.ClearLog();
  EXPECT_TRUE(UpdateWindow(window));
  EXPECT_EQ(recorder.MessagesOf(window, {WM_PAINT}), (std::vector<UINT>{WM_PAINT})) << "sent, not posted";
}

TEST(DeviceContextsOfWindows, EveryGetDcNeedsItsReleaseDc) {
  RecordingClass recorder;
  OwnedWindow window(recorder.Create(WS_POPUP));
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0) << "released by another window";
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x3333))), nullptr);
}

TEST(Cursors, SystemCursorsAreSharedAndSetCursorIsRecorded) {
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait, LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_NE(wait, arrow);
  HCURSOR before = SetCursor(wait);
  EXPECT_EQ(SetCursor(arrow), wait);
  EXPECT_EQ(sim::user32::CursorsSet(), (std::vector<HCURSOR>{wait, arrow}));
  SetCursor(before);
  EXPECT_TRUE(DestroyCursor(wait)) << "shared: nothing to destroy";
}

TEST(Icons, AModulesIconsAndBitmapsLoad) {
  constexpr wchar_t kPath[] = L"C:\\Program Files\\Maker\\User32Test.dll";
  sim::loader::InstallFile(QOR_USER32_TEST_MODULE, kPath);
  HMODULE module = LoadLibraryExW(kPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HICON icon = LoadIconW(module, MAKEINTRESOURCEW(IDI_TEST));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(IDI_TEST)), icon) << "LoadIconW's icons are shared";
  auto own = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_TEST), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, icon);
  HDC screen = GetDC(nullptr);
  EXPECT_TRUE(DrawIconEx(screen, 12, 12, own, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(sim::gdi32::Drawings().back().icon, own);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(DestroyIcon(own));
  EXPECT_FALSE(DestroyIcon(own));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ICON_HANDLE));
  auto bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(IDB_TEST), IMAGE_BITMAP, 0, 0, LR_SHARED));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(sim::gdi32::BitmapSize(bitmap).cx, 4);
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_NE(LoadIconW(nullptr, IDI_WARNING), nullptr);
  FreeLibrary(module);
}

}  // namespace
